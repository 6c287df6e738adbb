// The cursor readout beside the plan view: the world position under the cursor and the zoom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/airfield.h"
#include "view/shading.h"
#include "view/transform.h"

namespace ostrane {

// "x 480  y -48   zoom 3000" with the numbers in the lists' text form, or "zoom 3000" alone
// when the cursor is not over the plan view. A height given for the point under the cursor
// follows y: "x 480  y -48  z 12.5   zoom 3000".
std::string ReadoutText(const std::optional<WorldPoint>& cursor, int16_t zoom,
                        std::optional<float> height = std::nullopt);

// The z of the point a press at the cursor would pick: the first point in use whose pick
// square holds it. Nothing when no point's does.
std::optional<float> HeightUnder(const SectionRec& sec, WorldPoint cursor);

// What the ends of the shading's ramp stand for: "heights 0 .. 12.5" (the lowest and highest z,
// in the lists' text form) or "grades 0 .. 14.1%" (percent, to one decimal).
std::string RampText(Shading shading, const ColourRamp& ramp);

// "dx 120  dy -48  d 129.2": a drag's displacement from the press in world units, each in the
// lists' text form, and its length to one decimal.
std::string DisplacementText(float dx, float dy);

// "w 300  h 120": the width and height of a selection of many points.
std::string ExtentText(double width, double height);

}  // namespace ostrane
