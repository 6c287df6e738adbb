#include "cli/airfield_obj.h"

#include <cmath>

#include "cli/findings.h"
#include "cli/float_text.h"

namespace ostrane::cli {

namespace {

// OBJ has no number for NaN or the infinities; such a coordinate is written as 0.
std::string Coordinate(float value, bool& nonfinite) {
    if (std::isfinite(value)) return ExactText(value);
    nonfinite = true;
    return "0";
}

// Text that takes the rest of a line, a name or a comment: control characters, which could
// end the line or be misread, become "_".
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    return line;
}

// An empty texture gives the section's number instead.
std::string ObjectName(const SectionRec& sec, int s) {
    if (sec.texture.empty()) return "section_" + std::to_string(s + 1);
    return OneLine(sec.texture);
}

}  // namespace

ObjText AirfieldToObj(const Airfield& airfield, std::string_view title) {
    ObjText obj;
    std::string& out = obj.text;
    out += "# " + OneLine(title);
    out += " as a Wavefront OBJ, written by ostrane-3dz.\n";
    out += "# Axes: OBJ x = plan x, OBJ y = height z, OBJ z = -(plan y); y is up.\n";
    int base = 1;  // OBJ numbers vertices from 1 across the whole file
    for (int s = 0; s < airfield.numsections; ++s) {
        const SectionRec& sec = airfield.sections[s];
        out += "o " + ObjectName(sec, s) + "\n";
        int nonfinite = 0;
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            bool bad = false;
            // 0 - y rather than -y, so that y = 0 gives 0 and not -0.
            out += "v " + Coordinate(pt.x, bad) + " " + Coordinate(pt.z, bad) + " " +
                   Coordinate(0.0f - pt.y, bad) + "\n";
            nonfinite += bad || !std::isfinite(pt.u) || !std::isfinite(pt.v);
        }
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            bool counted = false;  // with the vertex above
            out += "vt " + Coordinate(pt.u, counted) + " " + Coordinate(pt.v, counted) + "\n";
        }
        int skipped = 0, first = -1;
        for (int k = 0; k < sec.numelements; ++k) {
            const ElementRec& el = sec.elements[k];
            if (!NamesPoint(sec, el.p1) || !NamesPoint(sec, el.p2) || !NamesPoint(sec, el.p3)) {
                if (skipped++ == 0) first = k;
                continue;
            }
            out += "f";
            for (int corner : {el.p1, el.p2, el.p3}) {
                const std::string index = std::to_string(base + corner);
                out += " " + index + "/" + index;
            }
            out += "\n";
        }
        const std::string section = "section " + std::to_string(s + 1) + ": ";
        if (skipped > 0) {
            obj.warnings.push_back(section + Counted(skipped, "element") +
                                   " left out, as a corner names no point (the first: element " +
                                   std::to_string(first) + ")");
        }
        if (nonfinite > 0) {
            obj.warnings.push_back(section + Counted(nonfinite, "point") +
                                   " with a coordinate that is no finite number, written as 0");
        }
        base += sec.numpoints;
    }
    return obj;
}

}  // namespace ostrane::cli
