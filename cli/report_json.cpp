/*
 * Builds one JSON object from a FileReport and writes it as a single line. The facts of each
 * section come from FactsOf, and the same loop adds up the totals and widens the airfield's bounds
 * by those of its sections. The airfield pointer decides the shape: without it the totals and
 * bounds are null and the section list is empty, but the members are all still there. They appear
 * in the order of assignment, so moving a statement changes the output.
 */
#include "cli/report_json.h"

#include <nlohmann/json.hpp>

namespace ostrane::cli {

namespace {

// Members in the order written here, and floats written as the shortest decimal that reads
// back to the same 32-bit float.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

Json Range(float low, float high) {
    return Json::array({low, high});
}

// The bounds of x, y and z, or null when no point has finite ones.
Json Bounds(int finite, const PointRec& low, const PointRec& high) {
    // Without this the untouched zeros in low and high would be written as real bounds.
    if (finite == 0) return nullptr;
    return Json{
        {"x", Range(low.x, high.x)}, {"y", Range(low.y, high.y)}, {"z", Range(low.z, high.z)}};
}

}  // namespace

std::string ReportJson(const FileReport& report) {
    Json json;
    json["file"] = report.file;
    json["readable"] = !report.failure;
    json["valid"] = report.airfield != nullptr;
    // A failure to open or read goes before a refusal. Both use this one member, and `readable`
    // tells them apart.
    json["refusal"] = report.failure   ? Json(*report.failure)
                      : report.refusal ? Json(*report.refusal)
                                       : Json(nullptr);
    Json sections = Json::array();
    // Counts sections that have a finite point, not the points themselves.
    int finite = 0;
    PointRec low{}, high{};
    uint64_t points = 0, elements = 0;
    if (report.airfield != nullptr) {
        const Airfield& airfield = *report.airfield;
        for (int s = 0; s < airfield.numsections; ++s) {
            const SectionRec& sec = airfield.sections[s];
            const SectionFacts facts = FactsOf(sec);
            points += static_cast<uint64_t>(sec.numpoints);
            elements += static_cast<uint64_t>(sec.numelements);
            sections.push_back(Json{
                {"section", s + 1},
                {"texture", sec.texture},
                {"points", sec.numpoints},
                {"elements", sec.numelements},
                {"bounds", Bounds(facts.finite, facts.low, facts.high)},
                {"points_not_finite", sec.numpoints - facts.finite},
                {"points_coincident", facts.coincident},
            });
            // Comes after the push, so the section is still listed, but its zero bounds do not
            // widen the airfield's.
            if (facts.finite == 0) continue;
            if (finite++ == 0) {
                low = facts.low;
                high = facts.high;
                continue;
            }
            low.x = std::min(low.x, facts.low.x), high.x = std::max(high.x, facts.high.x);
            low.y = std::min(low.y, facts.low.y), high.y = std::max(high.y, facts.high.y);
            low.z = std::min(low.z, facts.low.z), high.z = std::max(high.z, facts.high.z);
        }
    }
    // An airfield without sections has totals of 0; only a missing airfield has null.
    if (report.airfield != nullptr) {
        json["totals"] = Json{
            {"sections", report.airfield->numsections}, {"points", points}, {"elements", elements}};
    } else {
        json["totals"] = nullptr;
    }
    json["bounds"] = Bounds(finite, low, high);
    json["sections"] = std::move(sections);
    Json findings = Json::array();
    for (const Finding& f : report.findings) {
        findings.push_back(Json{{"kind", f.kind},
                                {"section", f.section == 0 ? Json(nullptr) : Json(f.section)},
                                {"records", f.records},
                                {"message", f.text}});
    }
    json["findings"] = std::move(findings);
    // An indent of -1 keeps everything on one line. With `replace`, bytes that are not valid
    // UTF-8, as a file name may hold, become U+FFFD, where the default handler would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace ostrane::cli
