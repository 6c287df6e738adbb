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

}  // namespace ostrane
