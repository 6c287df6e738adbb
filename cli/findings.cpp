/*
 * Turns an accepted airfield, and the raw bytes it came from, into findings, warning lines and
 * info text. Leftover bytes are first located through the layout and then worded by
 * LeftoverFindings; ContentFindings works from the records alone, and MeshFindings regroups what
 * SectionProblems returns. The warning functions keep just the text of such findings, while
 * SectionsInfo prints the figures from FactsOf. The airfield is only read, and no state is kept
 * between calls. Loops index sections from 0, but findings and text number them from 1; points and
 * elements are numbered from 0 throughout.
 */
#include "cli/findings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cli/airfield_json.h"
#include "cli/float_text.h"
#include "model/file3dz.h"
#include "model/mesh_problems.h"

namespace ostrane::cli {

namespace {

// Takes an index from 0: Section(0) gives "section 1: ".
std::string Section(int s) {
    return "section " + std::to_string(s + 1) + ": ";
}

// Counts what a rule finds among a section's records and remembers the first, so that a
// section with hundreds of findings still gives one line, and which records they are in.
struct Tally {
    // Counts findings, not records: an element with two bad corners adds 2 here but one entry to
    // `records`.
    int count = 0;
    std::string first;
    std::vector<int> records;
    void Add(int record, const std::string& which) {
        if (count++ == 0) first = which;
        // Only the last entry is compared, which is enough because callers add records in rising
        // order: 4, 4, 7 leaves 4, 7, whereas 4, 7, 4 would keep the second 4.
        if (records.empty() || records.back() != record) records.push_back(record);
    }
};

// Looks at x, y and z only. A point whose u alone is NaN still counts towards the bounds, though
// ContentFindings reports it.
bool Finite(const PointRec& pt) {
    return std::isfinite(pt.x) && std::isfinite(pt.y) && std::isfinite(pt.z);
}

}  // namespace

std::string Counted(uint64_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// With 10 points in use the corners 0 to 9 pass; with none in use no corner does.
bool NamesPoint(const SectionRec& sec, int corner) {
    return corner >= 0 && corner < sec.numpoints;
}

// The layout must come from this same file: its offsets index straight into `head`, which has to
// hold the whole name field of each section.
LeftoverBytes FindLeftoverBytes(const RawFile& file, const FileLayout& layout) {
    LeftoverBytes found;
    for (int s = 0; s < layout.numsections; ++s) {
        const std::size_t pos = layout.sections[s];
        const uint8_t* field = file.head.data() + pos;
        // An accepted name field holds a zero, so memchr finds one; the search below starts from
        // this pointer and depends on that.
        const auto* zero = static_cast<const uint8_t*>(std::memchr(field, 0, kNameFieldBytes));
        const uint8_t* end = field + kNameFieldBytes;
        const uint8_t* first = std::find_if(zero, end, [](uint8_t b) { return b != 0; });
        if (first != end) {
            // Zeros in between are not counted. A field of "abc", 0, 0, "x", 0, "y" and then zeros
            // gives a count of 2 and a first byte at offset 5 of the field.
            const auto count = static_cast<std::size_t>(
                std::count_if(first, end, [](uint8_t b) { return b != 0; }));
            found.names.push_back({s + 1, pos + static_cast<std::size_t>(first - field), count});
        }
    }
    found.end = layout.end;
    // The subtraction is unsigned, so the length must not be below the layout's end; an accepted
    // file contains all its sections. For an endless input this is a lower bound.
    found.trailing = file.length - layout.end;
    found.endless = file.endless;
    return found;
}

std::vector<Finding> LeftoverFindings(const LeftoverBytes& leftover) {
    std::vector<Finding> found;
    for (const auto& name : leftover.names) {
        // The number already starts from 1, so 1 is taken off before Section adds it again.
        found.push_back({"name-bytes-after-zero",
                         name.section,
                         {},
                         Section(name.section - 1) + Counted(name.count, "non-zero byte") +
                             " after the texture name's ending zero (the first at byte " +
                             std::to_string(name.from) + ")"});
    }
    // Belongs to no section, hence the 0. An endless input was counted only up to the limit, hence
    // "more than".
    if (leftover.trailing > 0) {
        found.push_back(
            {"bytes-after-last-section",
             0,
             {},
             (leftover.endless ? "more than " : "") + Counted(leftover.trailing, "byte") +
                 " after the last section (from byte " + std::to_string(leftover.end) + ")"});
    }
    return found;
}

// A section gives up to three findings, in the fixed order outside, unused, not finite; one with
// nothing to report adds none.
std::vector<Finding> ContentFindings(const Airfield& airfield) {
    std::vector<Finding> found;
    for (int s = 0; s < airfield.numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        Tally outside, unused, nonfinite;
        for (int k = 0; k < sec.numelements; ++k) {
            const ElementRec& el = sec.elements[k];
            const std::pair<const char*, int16_t> corners[] = {
                {"p1", el.p1}, {"p2", el.p2}, {"p3", el.p3}};
            for (const auto& [name, corner] : corners) {
                const std::string which =
                    "element " + std::to_string(k) + ", " + name + " = " + std::to_string(corner);
                // The fixed range is tested first so that a corner lands in one tally only: with
                // 10 points in use, 12 is unused, while 300 and -1 are outside.
                if (corner < 0 || corner >= kMaxPoints) {
                    outside.Add(k, which);
                } else if (!NamesPoint(sec, corner)) {
                    unused.Add(k, which);
                }
            }
        }
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            const std::pair<const char*, float> coordinates[] = {
                {"x", pt.x}, {"y", pt.y}, {"z", pt.z}, {"u", pt.u}, {"v", pt.v}};
            for (const auto& [name, value] : coordinates) {
                if (std::isfinite(value)) continue;
                // The bits are given because NaNs with different bits can all read "nan" in
                // decimal.
                nonfinite.Add(k, "point " + std::to_string(k) + ", " + name + " with the bits " +
                                     BitsText(value));
                // One bad coordinate is enough, so the tally counts points, not coordinates, and
                // names the first bad one in the order x, y, z, u, v.
                break;
            }
        }
        if (outside.count > 0) {
            found.push_back({"corner-outside-0-255", s + 1, outside.records,
                             Section(s) + Counted(outside.count, "corner") +
                                 " outside 0 to 255 (the first: " + outside.first + ")"});
        }
        if (unused.count > 0) {
            found.push_back(
                {"corner-beyond-points", s + 1, unused.records,
                 Section(s) + Counted(unused.count, "corner") + " at or above its point count of " +
                     std::to_string(sec.numpoints) + " (the first: " + unused.first + ")"});
        }
        if (nonfinite.count > 0) {
            found.push_back({"point-not-finite", s + 1, nonfinite.records,
                             Section(s) + Counted(nonfinite.count, "point") +
                                 " with a coordinate that is no finite number (the first: " +
                                 nonfinite.first + ")"});
        }
    }
    return found;
}

// Folds each run of problems of one kind into one finding. This relies on SectionProblems
// returning a section's problems grouped by kind; a kind split into two runs would give two
// findings.
std::vector<Finding> MeshFindings(const Airfield& airfield, double grade_limit) {
    std::vector<Finding> found;
    // The clamp keeps the index inside `sections` whatever numsections holds.
    for (int s = 0; s < std::clamp(airfield.numsections, 0, kMaxSections); ++s) {
        const std::vector<Problem> problems = SectionProblems(airfield.sections[s], s, grade_limit);
        // The loop's head has no step, as the body moves i to the end of each run.
        for (std::size_t i = 0; i < problems.size();) {
            const Problem& first = problems[i];
            std::size_t end = i;
            std::vector<int> records;
            for (; end < problems.size() && problems[end].kind == first.kind; ++end) {
                const Problem& p = problems[end];
                records.insert(records.end(), p.points.begin(), p.points.end());
                records.insert(records.end(), p.elements.begin(), p.elements.end());
            }
            const std::size_t count = end - i;
            // Moved on before the skip below, which would otherwise meet the same run forever.
            // `first` still refers to the run's start.
            i = end;
            // Check's own kinds say these already, in their words.
            if (first.kind == ProblemKind::CornerNotAPoint || first.kind == ProblemKind::NotANumber)
                continue;
            // unique drops only neighbouring equals, so sorting has to come first: 5, 2, 5 becomes
            // 2, 5.
            std::sort(records.begin(), records.end());
            records.erase(std::unique(records.begin(), records.end()), records.end());
            std::string kind = KindName(first.kind);
            std::replace(kind.begin(), kind.end(), ' ', '-');
            const std::string what = count == 1 ? std::string(KindName(first.kind)) + ": "
                                                : std::to_string(count) + " findings of " +
                                                      KindName(first.kind) + ", the first: ";
            found.push_back({kind, s + 1, records, Section(s) + what + first.text});
        }
    }
    return found;
}

namespace {

std::vector<std::string> Lines(const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    for (const Finding& f : findings)
        lines.push_back(f.text);
    return lines;
}

}  // namespace

std::vector<std::string> LeftoverWarnings(const LeftoverBytes& leftover) {
    return Lines(LeftoverFindings(leftover));
}

std::vector<std::string> ContentWarnings(const Airfield& airfield) {
    return Lines(ContentFindings(airfield));
}

// The counts must not be negative, as the casts would turn -1 into a huge number.
std::string Totals(const Airfield& airfield) {
    uint64_t points = 0, elements = 0;
    for (int s = 0; s < airfield.numsections; ++s) {
        points += static_cast<uint64_t>(airfield.sections[s].numpoints);
        elements += static_cast<uint64_t>(airfield.sections[s].numelements);
    }
    return Counted(static_cast<uint64_t>(airfield.numsections), "section") + ", " +
           Counted(points, "point") + ", " + Counted(elements, "element");
}

// Two passes: the bounds skip points without a finite x, y and z, while the search for partners
// goes over all points in use.
SectionFacts FactsOf(const SectionRec& sec) {
    SectionFacts facts;
    for (int k = 0; k < sec.numpoints; ++k) {
        const PointRec& pt = sec.points[k];
        if (!Finite(pt)) continue;
        // The first finite point sets both ends; starting from zeros would stretch an x range of
        // 100 to 200 down to 0.
        if (facts.finite++ == 0) {
            facts.low = facts.high = pt;
            continue;
        }
        PointRec& low = facts.low;
        PointRec& high = facts.high;
        low.x = std::min(low.x, pt.x), high.x = std::max(high.x, pt.x);
        low.y = std::min(low.y, pt.y), high.y = std::max(high.y, pt.y);
        low.z = std::min(low.z, pt.z), high.z = std::max(high.z, pt.z);
    }
    for (int i = 0; i < sec.numpoints; ++i) {
        const PointRec& a = sec.points[i];
        for (int j = 0; j < sec.numpoints; ++j) {
            const PointRec& b = sec.points[j];
            // Height is ignored, so points that differ only in z match. A NaN equals nothing, not
            // even another NaN, so a point with one in x or y has no partner.
            if (j != i && a.x == b.x && a.y == b.y) {
                ++facts.coincident;
                // One partner is enough: three points in one place add 3, not 6.
                break;
            }
        }
    }
    return facts;
}

std::string SectionsInfo(const Airfield& airfield) {
    std::string out;
    for (int s = 0; s < airfield.numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        const SectionFacts facts = FactsOf(sec);
        out += "section " + std::to_string(s + 1) + "\n";
        out += "  texture: " + QuotedText(sec.texture) + "\n";
        out += "  points: " + std::to_string(sec.numpoints) + "\n";
        out += "  elements: " + std::to_string(sec.numelements) + "\n";
        const std::pair<const char*, std::pair<float, float>> bounds[] = {
            {"x", {facts.low.x, facts.high.x}},
            {"y", {facts.low.y, facts.high.y}},
            {"z", {facts.low.z, facts.high.z}}};
        for (const auto& [name, range] : bounds) {
            out += std::string("  ") + name + ": ";
            // With no finite point, low and high are still zeros, which would read as a real
            // range.
            out += facts.finite == 0 ? std::string("none")
                                     : ExactText(range.first) + " to " + ExactText(range.second);
            out += "\n";
        }
        if (facts.finite < sec.numpoints) {
            out += "  points left out of the bounds, with an x, y or z that is no finite number: " +
                   std::to_string(sec.numpoints - facts.finite) + "\n";
        }
        out += "  points with a coincident partner: " + std::to_string(facts.coincident) + "\n";
    }
    return out;
}

}  // namespace ostrane::cli
