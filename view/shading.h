// What the plan view fills triangles with when it shows heights or slopes: a triangle's mean
// height or its steepest grade (GradePercent, in the model), on a colour ramp whose ends the
// triangles on show decide.
#pragma once

#include <optional>
#include <span>

#include "model/airfield.h"
#include "view/controls.h"

namespace ostrane {

// What the triangles are filled with: nothing, their heights or their grades.
enum class Shading { None, Heights, Slopes };

// The mean z of the element's three corners; nothing when a corner names no point in use or a
// corner's z is no finite number.
std::optional<double> MeanHeight(const SectionRec& sec, const ElementRec& el);

// A ramp from `low` to `high` over the stops below, evenly spaced, each channel mixed in a
// straight line between two stops. A value at or below low gets the first colour, at or above
// high the last; when low equals high every value gets the first (a ramp without extent is all
// its lowest: level ground, or one height).
struct ColourRamp {
    double low = 0;
    double high = 0;
    Colour At(double value) const;
    bool operator==(const ColourRamp&) const = default;
};

// The ramp's stops, from the lowest value to the highest: the lighter part of a perceptual
// blue-green-yellow ramp, from a teal blue through green to a lime. Each is light enough for
// the black outlines to stand out and far enough from red, blue and orange in hue for the
// markers, the selection and the problem outlines to; and none is the pale green background.
inline constexpr Colour kRampStops[] = {0x8E782A, 0x8C9121, 0x84A822, 0x70BF44, 0x51D17A, 0x26DFBD};

// A triangle's value in the shading: its mean height or its grade in percent. Nothing for
// Shading::None, for a triangle whose outline cannot be drawn (a corner outside the points, a
// plan coordinate that is no number) and for one without the value.
std::optional<double> ShadingValue(const SectionRec& sec, int element, Shading shading);

// The ramp the triangles on show are filled on: those of section `secnum`, or of every section
// for -1. Heights run from the lowest to the highest z of a corner of a triangle with a value,
// grades from level (0) to the steepest grade. Nothing when no triangle has a value. Given room
// for kMaxSections * kMaxElements values, it keeps each triangle's there too, element e of
// section s at s * kMaxElements + e, NaN where it has none.
std::optional<ColourRamp> ShadingRamp(const Airfield& field, int secnum, Shading shading,
                                      std::span<double> values = {});

}  // namespace ostrane
