/*
 * Compares two airfields and reports the result as lines of text or as JSON. DiffAirfields does
 * the comparing and records only a kind and indices, never values. The two writers therefore look
 * the values up again, and need the same two airfields, unchanged and in the same order, as the
 * list was made from. Fields fixes the order of a point's five values for comparing and printing
 * alike, and SameBits decides in both what counts as changed, so a point listed as changed has at
 * least one field to show.
 */
#include "cli/airfield_diff.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "cli/airfield_json.h"
#include "cli/findings.h"
#include "cli/float_text.h"

namespace ostrane::cli {

namespace {

// Floats are kept as floats, so that each is written as the shortest decimal of its own;
// members keep the order they are given in.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

// Index f here names the value that Fields puts at index f, so the two orders must change
// together.
constexpr const char* kFieldNames[] = {"x", "y", "z", "u", "v"};

// Flattens a point so that the loops below can treat its members alike. A member left out here is
// neither compared nor printed.
void Fields(const PointRec& pt, float (&values)[5]) {
    values[0] = pt.x;
    values[1] = pt.y;
    values[2] = pt.z;
    values[3] = pt.u;
    values[4] = pt.v;
}

// Compares the 32 bits as an integer, since == on floats would call 0x00000000 and 0x80000000 (0
// and -0) equal and a NaN unequal to itself.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SamePoint(const PointRec& a, const PointRec& b) {
    float fa[5], fb[5];
    Fields(a, fa);
    Fields(b, fb);
    for (int f = 0; f < 5; ++f) {
        if (!SameBits(fa[f], fb[f])) return false;
    }
    return true;
}

// Corners are compared place by place, so 0, 1, 2 and 1, 2, 0 count as different although they
// join the same points.
bool SameElement(const ElementRec& a, const ElementRec& b) {
    return a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}

// A float as the other outputs write it; one that no decimal stands for by its bits.
std::string FloatText(float value) {
    return std::isfinite(value) ? ExactText(value) : BitsText(value);
}

std::string PointText(const PointRec& pt) {
    float values[5];
    Fields(pt, values);
    std::string text;
    for (int f = 0; f < 5; ++f)
        text += std::string(f == 0 ? "" : ", ") + kFieldNames[f] + " " + FloatText(values[f]);
    return text;
}

std::string ElementText(const ElementRec& el) {
    return std::to_string(el.p1) + ", " + std::to_string(el.p2) + ", " + std::to_string(el.p3);
}

// Stands for a whole added or removed section, whose points and elements get no entries of their
// own. The counts are given as stored, without the clamping DiffAirfields does.
std::string SectionSummary(const SectionRec& sec) {
    return "texture " + QuotedText(sec.texture) + ", " + Counted(sec.numpoints, "point") + ", " +
           Counted(sec.numelements, "element");
}

// JSON has no infinity or NaN, and the library would write either as null, losing which it was.
// Such a value becomes an object with its bits instead, so a reader must expect a number or an
// object here.
Json CoordinateJson(float value) {
    if (std::isfinite(value)) return Json(value);
    return Json{{"bits", BitsText(value)}};
}

Json PointJson(const PointRec& pt) {
    float values[5];
    Fields(pt, values);
    Json point = Json::object();
    for (int f = 0; f < 5; ++f)
        point[kFieldNames[f]] = CoordinateJson(values[f]);
    return point;
}

Json ElementJson(const ElementRec& el) {
    return Json::array({el.p1, el.p2, el.p3});
}

Json SectionJson(const SectionRec& sec) {
    return Json{{"texture", sec.texture}, {"points", sec.numpoints}, {"elements", sec.numelements}};
}

}  // namespace

// Sections, points and elements are paired by index, not by content. A point inserted at the front
// of a list thus shows as a change at each index where the shifted values differ, plus one added
// point at the end.
std::vector<Difference> DiffAirfields(const Airfield& a, const Airfield& b) {
    std::vector<Difference> diffs;
    // The clamps keep the loops within the limits whatever the stored counts say: a negative count
    // is walked as 0, one above the maximum as the maximum.
    const int na = std::clamp(a.numsections, 0, kMaxSections);
    const int nb = std::clamp(b.numsections, 0, kMaxSections);
    // Leaves section and record at -1, which the writers rely on to tell that no section is meant.
    if (na != nb) diffs.push_back({Difference::Sections});
    for (int s = 0; s < std::min(na, nb); ++s) {
        const SectionRec& sa = a.sections[s];
        const SectionRec& sb = b.sections[s];
        if (sa.texture != sb.texture) diffs.push_back({Difference::Texture, s});
        const int pa = std::clamp(sa.numpoints, 0, kMaxPoints);
        const int pb = std::clamp(sb.numpoints, 0, kMaxPoints);
        if (pa != pb) diffs.push_back({Difference::Points, s});
        // Runs to the longer list. With pa = 3 and pb = 5, points 0 to 2 are compared and 3 and 4
        // are added. The range tests come first so that SamePoint sees only indices both sides
        // hold.
        for (int k = 0; k < std::max(pa, pb); ++k) {
            if (k >= pa) {
                diffs.push_back({Difference::AddedPoint, s, k});
            } else if (k >= pb) {
                diffs.push_back({Difference::RemovedPoint, s, k});
            } else if (!SamePoint(sa.points[k], sb.points[k])) {
                diffs.push_back({Difference::Point, s, k});
            }
        }
        const int ea = std::clamp(sa.numelements, 0, kMaxElements);
        const int eb = std::clamp(sb.numelements, 0, kMaxElements);
        if (ea != eb) diffs.push_back({Difference::Elements, s});
        // The same walk as for the points, with the element counts.
        for (int k = 0; k < std::max(ea, eb); ++k) {
            if (k >= ea) {
                diffs.push_back({Difference::AddedElement, s, k});
            } else if (k >= eb) {
                diffs.push_back({Difference::RemovedElement, s, k});
            } else if (!SameElement(sa.elements[k], sb.elements[k])) {
                diffs.push_back({Difference::Element, s, k});
            }
        }
    }
    // At most one of these two loops runs. With na = 4 and nb = 2 the first records sections 2 and
    // 3, which the writers show as 3 and 4.
    for (int s = nb; s < na; ++s)
        diffs.push_back({Difference::RemovedSection, s});
    for (int s = na; s < nb; ++s)
        diffs.push_back({Difference::AddedSection, s});
    return diffs;
}

// Each entry gives exactly one line, in list order, and an empty list gives an empty string.
std::string DiffText(const std::vector<Difference>& diffs, const Airfield& a, const Airfield& b) {
    std::string text;
    for (const Difference& d : diffs) {
        const std::string section = "section " + std::to_string(d.section + 1);
        // Both labels are built for every entry, but only the kinds that set record use them, so
        // the -1 of the others is never printed.
        const std::string point = section + ": point " + std::to_string(d.record);
        const std::string element = section + ": element " + std::to_string(d.record);
        // The section count's entry has section -1, which max turns into 0 so that the index stays
        // valid; its case does not use sa or sb. For an added or removed section, only the side
        // that holds it is read.
        const SectionRec& sa = a.sections[std::max(d.section, 0)];
        const SectionRec& sb = b.sections[std::max(d.section, 0)];
        switch (d.kind) {
            case Difference::Sections:
                text += "sections: " + std::to_string(a.numsections) + " -> " +
                        std::to_string(b.numsections);
                break;
            case Difference::Texture:
                text += section + ": texture " + QuotedText(sa.texture) + " -> " +
                        QuotedText(sb.texture);
                break;
            case Difference::Points:
                text += section + ": points " + std::to_string(sa.numpoints) + " -> " +
                        std::to_string(sb.numpoints);
                break;
            case Difference::Point: {
                float fa[5], fb[5];
                Fields(sa.points[d.record], fa);
                Fields(sb.points[d.record], fb);
                text += point + ":";
                bool first = true;
                for (int f = 0; f < 5; ++f) {
                    // Only the fields that differ are named. If just y and v changed, y follows
                    // the colon after a blank and v follows a comma, which is what first keeps
                    // track of.
                    if (SameBits(fa[f], fb[f])) continue;
                    text += std::string(first ? " " : ", ") + kFieldNames[f] + " " +
                            FloatText(fa[f]) + " -> " + FloatText(fb[f]);
                    first = false;
                }
                break;
            }
            case Difference::Elements:
                text += section + ": elements " + std::to_string(sa.numelements) + " -> " +
                        std::to_string(sb.numelements);
                break;
            case Difference::Element:
                text += element + ": " + ElementText(sa.elements[d.record]) + " -> " +
                        ElementText(sb.elements[d.record]);
                break;
            case Difference::AddedPoint:
                text += point + " added: " + PointText(sb.points[d.record]);
                break;
            case Difference::RemovedPoint:
                text += point + " removed: " + PointText(sa.points[d.record]);
                break;
            case Difference::AddedElement:
                text += element + " added: " + ElementText(sb.elements[d.record]);
                break;
            case Difference::RemovedElement:
                text += element + " removed: " + ElementText(sa.elements[d.record]);
                break;
            case Difference::AddedSection:
                text += section + " added: " + SectionSummary(sb);
                break;
            case Difference::RemovedSection:
                text += section + " removed: " + SectionSummary(sa);
                break;
        }
        text += "\n";
    }
    return text;
}

std::string DiffJson(const std::vector<Difference>& diffs, const Airfield& a, const Airfield& b,
                     const std::string& namea, const std::string& nameb) {
    Json list = Json::array();
    for (const Difference& d : diffs) {
        Json item = Json::object();
        // The ordered map keeps a key's place when its value is replaced, so the cases below can
        // fill this in after "section" has been added.
        item["what"] = nullptr;  // first, whatever it is
        const SectionRec& sa = a.sections[std::max(d.section, 0)];
        const SectionRec& sb = b.sections[std::max(d.section, 0)];
        // Absent for the section count, which belongs to no section.
        if (d.section >= 0) item["section"] = d.section + 1;
        switch (d.kind) {
            case Difference::Sections:
                item["what"] = "sections";
                item["a"] = a.numsections;
                item["b"] = b.numsections;
                break;
            case Difference::Texture:
                item["what"] = "texture";
                item["a"] = sa.texture;
                item["b"] = sb.texture;
                break;
            case Difference::Points:
            case Difference::Elements: {
                // The two counts differ only in their name and the member read, so one flag picks
                // both.
                const bool points = d.kind == Difference::Points;
                item["what"] = points ? "points" : "elements";
                item["a"] = points ? sa.numpoints : sa.numelements;
                item["b"] = points ? sb.numpoints : sb.numelements;
                break;
            }
            // A changed point gets "a", "b" and "fields", an added one only "b", a removed one
            // only "a". The tests below exclude the one kind that lacks a side, so the side that
            // does not hold the record is never indexed.
            case Difference::Point:
            case Difference::AddedPoint:
            case Difference::RemovedPoint:
                item["what"] = "point";
                item["point"] = d.record;
                if (d.kind == Difference::Point) {
                    float fa[5], fb[5];
                    Fields(sa.points[d.record], fa);
                    Fields(sb.points[d.record], fb);
                    // Set to an array first, so that the value is a list from the start and takes
                    // the names in the order of kFieldNames.
                    item["fields"] = Json::array();
                    for (int f = 0; f < 5; ++f) {
                        if (!SameBits(fa[f], fb[f])) item["fields"].push_back(kFieldNames[f]);
                    }
                }
                if (d.kind != Difference::AddedPoint) item["a"] = PointJson(sa.points[d.record]);
                if (d.kind != Difference::RemovedPoint) item["b"] = PointJson(sb.points[d.record]);
                break;
            // Sides are chosen as for points. There is no "fields" list, as the three corners are
            // given whole.
            case Difference::Element:
            case Difference::AddedElement:
            case Difference::RemovedElement:
                item["what"] = "element";
                item["element"] = d.record;
                if (d.kind != Difference::AddedElement) {
                    item["a"] = ElementJson(sa.elements[d.record]);
                }
                if (d.kind != Difference::RemovedElement) {
                    item["b"] = ElementJson(sb.elements[d.record]);
                }
                break;
            // Added and removed sections share the name "section"; a reader tells them apart by
            // which of "a" and "b" is there.
            case Difference::AddedSection:
                item["what"] = "section";
                item["b"] = SectionJson(sb);
                break;
            case Difference::RemovedSection:
                item["what"] = "section";
                item["a"] = SectionJson(sa);
                break;
        }
        list.push_back(std::move(item));
    }
    const Json doc = {{"a", namea}, {"b", nameb}, {"same", diffs.empty()}, {"differences", list}};
    // Indents by two and leaves UTF-8 unescaped. Texture and file names may hold bytes that are
    // not valid UTF-8, on which dump would throw by default; replace writes U+FFFD for them
    // instead.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace ostrane::cli
