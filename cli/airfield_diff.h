// What differs between two airfields, section by section, in the editor's numbering: sections
// from 1 as the selector counts them, points and elements from 0 as the lists show them.
// Floats are compared by their bits, so that -0 and 0 differ, as NaNs of different payloads
// do, and a NaN equals itself.
#pragma once

#include <string>
#include <vector>

#include "model/airfield.h"

namespace ostrane::cli {

struct Difference {
    enum Kind {
        Sections,      // the section count
        Texture,       // a section's texture name
        Points,        // a section's point count
        Point,         // a point held by both with a field of other bits
        Elements,      // a section's element count
        Element,       // an element held by both with other corners
        AddedPoint,    // a point only the second airfield holds, after the first's last
        RemovedPoint,  // a point only the first holds
        AddedElement,  // likewise for elements
        RemovedElement,
        AddedSection,  // a section only the second holds, at the end
        RemovedSection,
    } kind;
    int section = -1;  // 0-based; -1 for the section count
    int record = -1;   // the point or element, 0-based
};

// Every difference, in section order and within a section: texture, point count, points,
// element count, elements; the section count first. Empty when the airfields are the same.
std::vector<Difference> DiffAirfields(const Airfield& a, const Airfield& b);

// One line for each difference, e.g. "section 2: point 5: x 100 -> 101, v 0.5 -> 0.25".
std::string DiffText(const std::vector<Difference>& diffs, const Airfield& a, const Airfield& b);

// A JSON object: the names of the two files, whether they are the same, and the differences,
// each with what differs ("what"), the section (from 1), the point or element (from 0), and the
// values in the first file ("a") and the second ("b"), one of them missing for what only one
// holds; points are given as to-json gives them.
std::string DiffJson(const std::vector<Difference>& diffs, const Airfield& a, const Airfield& b,
                     const std::string& namea, const std::string& nameb);

}  // namespace ostrane::cli
