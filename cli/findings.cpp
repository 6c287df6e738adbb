#include "cli/findings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cli/airfield_json.h"
#include "cli/float_text.h"
#include "model/file3dz.h"

namespace ostrane::cli {

namespace {

std::string Section(int s) {
    return "section " + std::to_string(s + 1) + ": ";
}

// Counts what a rule finds among a section's records and remembers the first, so that a
// section with hundreds of findings still gives one line.
struct Tally {
    int count = 0;
    std::string first;
    void Add(const std::string& which) {
        if (count++ == 0) first = which;
    }
};

bool Finite(const PointRec& pt) {
    return std::isfinite(pt.x) && std::isfinite(pt.y) && std::isfinite(pt.z);
}

}  // namespace

std::string Counted(uint64_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool NamesPoint(const SectionRec& sec, int corner) {
    return corner >= 0 && corner < sec.numpoints;
}

LeftoverBytes FindLeftoverBytes(const RawFile& file, const FileLayout& layout) {
    LeftoverBytes found;
    for (int s = 0; s < layout.numsections; ++s) {
        const std::size_t pos = layout.sections[s];
        const uint8_t* field = file.head.data() + pos;
        const auto* zero = static_cast<const uint8_t*>(std::memchr(field, 0, kNameFieldBytes));
        const uint8_t* end = field + kNameFieldBytes;
        const uint8_t* first = std::find_if(zero, end, [](uint8_t b) { return b != 0; });
        if (first != end) {
            const auto count = static_cast<std::size_t>(
                std::count_if(first, end, [](uint8_t b) { return b != 0; }));
            found.names.push_back({s + 1, pos + static_cast<std::size_t>(first - field), count});
        }
    }
    found.end = layout.end;
    found.trailing = file.length - layout.end;
    found.endless = file.endless;
    return found;
}

std::vector<std::string> LeftoverWarnings(const LeftoverBytes& leftover) {
    std::vector<std::string> lines;
    for (const auto& name : leftover.names) {
        lines.push_back(Section(name.section - 1) + Counted(name.count, "non-zero byte") +
                        " after the texture name's ending zero (the first at byte " +
                        std::to_string(name.from) + ")");
    }
    if (leftover.trailing > 0) {
        lines.push_back((leftover.endless ? "more than " : "") +
                        Counted(leftover.trailing, "byte") + " after the last section (from byte " +
                        std::to_string(leftover.end) + ")");
    }
    return lines;
}

std::vector<std::string> ContentWarnings(const Airfield& airfield) {
    std::vector<std::string> lines;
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
                if (corner < 0 || corner >= kMaxPoints) {
                    outside.Add(which);
                } else if (!NamesPoint(sec, corner)) {
                    unused.Add(which);
                }
            }
        }
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            const std::pair<const char*, float> coordinates[] = {
                {"x", pt.x}, {"y", pt.y}, {"z", pt.z}, {"u", pt.u}, {"v", pt.v}};
            for (const auto& [name, value] : coordinates) {
                if (std::isfinite(value)) continue;
                nonfinite.Add("point " + std::to_string(k) + ", " + name + " with the bits " +
                              BitsText(value));
                break;
            }
        }
        if (outside.count > 0) {
            lines.push_back(Section(s) + Counted(outside.count, "corner") +
                            " outside 0 to 255 (the first: " + outside.first + ")");
        }
        if (unused.count > 0) {
            lines.push_back(Section(s) + Counted(unused.count, "corner") +
                            " at or above its point count of " + std::to_string(sec.numpoints) +
                            " (the first: " + unused.first + ")");
        }
        if (nonfinite.count > 0) {
            lines.push_back(
                Section(s) + Counted(nonfinite.count, "point") +
                " with a coordinate that is no finite number (the first: " + nonfinite.first + ")");
        }
    }
    return lines;
}

std::string Totals(const Airfield& airfield) {
    uint64_t points = 0, elements = 0;
    for (int s = 0; s < airfield.numsections; ++s) {
        points += static_cast<uint64_t>(airfield.sections[s].numpoints);
        elements += static_cast<uint64_t>(airfield.sections[s].numelements);
    }
    return Counted(static_cast<uint64_t>(airfield.numsections), "section") + ", " +
           Counted(points, "point") + ", " + Counted(elements, "element");
}

std::string SectionsInfo(const Airfield& airfield) {
    std::string out;
    for (int s = 0; s < airfield.numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        out += "section " + std::to_string(s + 1) + "\n";
        out += "  texture: " + QuotedText(sec.texture) + "\n";
        out += "  points: " + std::to_string(sec.numpoints) + "\n";
        out += "  elements: " + std::to_string(sec.numelements) + "\n";
        int finite = 0;
        PointRec low{}, high{};
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            if (!Finite(pt)) continue;
            if (finite++ == 0) {
                low = high = pt;
                continue;
            }
            low.x = std::min(low.x, pt.x), high.x = std::max(high.x, pt.x);
            low.y = std::min(low.y, pt.y), high.y = std::max(high.y, pt.y);
            low.z = std::min(low.z, pt.z), high.z = std::max(high.z, pt.z);
        }
        const std::pair<const char*, std::pair<float, float>> bounds[] = {
            {"x", {low.x, high.x}}, {"y", {low.y, high.y}}, {"z", {low.z, high.z}}};
        for (const auto& [name, range] : bounds) {
            out += std::string("  ") + name + ": ";
            out += finite == 0 ? std::string("none")
                               : ExactText(range.first) + " to " + ExactText(range.second);
            out += "\n";
        }
        if (finite < sec.numpoints) {
            out += "  points left out of the bounds, with an x, y or z that is no finite number: " +
                   std::to_string(sec.numpoints - finite) + "\n";
        }
        int coincident = 0;
        for (int i = 0; i < sec.numpoints; ++i) {
            const PointRec& a = sec.points[i];
            for (int j = 0; j < sec.numpoints; ++j) {
                const PointRec& b = sec.points[j];
                if (j != i && a.x == b.x && a.y == b.y) {
                    ++coincident;
                    break;
                }
            }
        }
        out += "  points with a coincident partner: " + std::to_string(coincident) + "\n";
    }
    return out;
}

}  // namespace ostrane::cli
