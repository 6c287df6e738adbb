// The cursor readout beside the plan view: the world position under the cursor and the zoom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "view/transform.h"

namespace ostrane {

// "x 480  y -48   zoom 3000" with the numbers in the lists' text form, or "zoom 3000" alone
// when the cursor is not over the plan view.
std::string ReadoutText(const std::optional<WorldPoint>& cursor, int16_t zoom);

// "dx 120  dy -48  d 129.2": a drag's displacement from the press in world units, each in the
// lists' text form, and its length to one decimal.
std::string DisplacementText(float dx, float dy);

// "w 300  h 120": the width and height of a selection of many points.
std::string ExtentText(double width, double height);

}  // namespace ostrane
