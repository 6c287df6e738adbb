// The fixed steps of the view: where a load starts it, how far the zoom and pan buttons move it,
// and how far below the top of a list a newly added record is shown.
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

}  // namespace ostrane
