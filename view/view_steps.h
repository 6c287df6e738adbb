// The fixed steps of the view: where a load starts it, how far the zoom and pan buttons move it,
// how far below the top of a list a newly added record is shown, and the one rule by which a
// zoom or pan step is taken.
#pragma once

#include <cstdint>

namespace ostrane {

// The zoom a load starts with: world units spanned by half the plan view.
inline constexpr int16_t kLoadZoom = 3000;
// "Zoom +" and "Zoom -" change the zoom by this much; "Zoom +" stops when it reaches it.
inline constexpr int16_t kZoomStep = 500;
// "L", "R", "U" and "D" move the world origin by this many pixels.
inline constexpr int16_t kPanStep = 25;
// An added record's row is scrolled to this many rows below the top of its list.
inline constexpr int kAddedRowLead = 5;

// The view value after a step of delta: the step is taken only when its result stays within
// the signed 16-bit range, otherwise the value stays.
constexpr int16_t Stepped(int16_t value, int delta) {
    const int result = value + delta;
    return result >= INT16_MIN && result <= INT16_MAX ? static_cast<int16_t>(result) : value;
}

}  // namespace ostrane
