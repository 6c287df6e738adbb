// What the plan view fills triangles with when it shows heights or slopes: a triangle's mean
// height, its steepest grade, and the colour ramp both are shown on.
#pragma once

#include <optional>

#include "model/airfield.h"
#include "view/controls.h"

namespace ostrane {

// The mean z of the element's three corners; nothing when a corner names no point in use or a
// corner's z is no finite number.
std::optional<double> MeanHeight(const SectionRec& sec, const ElementRec& el);

// The steepest grade of the plane through the element's three corners, in percent: 100 times
// the length of the plane's gradient (a rise of 1 over a run of 100 is 1 percent). Nothing for a
// corner that names no point in use or is no finite number, or corners that lie on one line in
// the plan (the plane has no gradient there).
std::optional<double> GradePercent(const SectionRec& sec, const ElementRec& el);

// A ramp from `low` to `high`: low values dark blue, through cyan, green and yellow, to red at
// the highest. A value at or below low gets the first colour, at or above high the last; when
// low equals high every value gets the colour of the middle.
struct ColourRamp {
    double low = 0;
    double high = 0;
    Colour At(double value) const;
};

// The ramp's stops, from the lowest value to the highest.
inline constexpr Colour kRampStops[] = {0x8B0000, 0xFFFF00, 0x00C000, 0x00FFFF, 0x0000FF};

}  // namespace ostrane
