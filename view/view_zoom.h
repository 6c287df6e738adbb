// Zooming the plan view: the steps of "Zoom +" and "Zoom -", the same steps about a point under
// the cursor, and the wheel's notches.
#pragma once

#include <cstdint>

#include "view/transform.h"

namespace ostrane {

// The zoom after one press of "Zoom +": kZoomStep less, except at kZoomStep itself. The zoom
// stays as it is where the step would leave the signed 16-bit range.
int16_t ZoomedIn(int16_t zoom);
// The zoom after one press of "Zoom -": kZoomStep more, within the signed 16-bit range.
int16_t ZoomedOut(int16_t zoom);

// The frame at a new zoom whose origins are moved so that the world point under surface
// position (sx, sy) stays under it: xorigin' = sx - (sx - xorigin) * zoom / zoom', yorigin' =
// sy + (yorigin - sy) * zoom / zoom', in double precision, rounded half to even and held to the
// signed 16-bit range. Where that cannot be worked out (a zoom of 0, a position that is no
// finite number) the origins stay.
ViewFrame ZoomAbout(const ViewFrame& frame, int16_t zoom, float sx, float sy);

// The frame after turning the wheel by whole notches about surface position (sx, sy): each
// notch away from the user (positive) is one step of "Zoom +", each towards the user one of
// "Zoom -", taken one after the other with ZoomAbout, so that every step rounds its origins
// as a single notch would. The steps stop where the zoom reaches its limit.
ViewFrame ZoomByNotches(const ViewFrame& frame, int notches, float sx, float sy);

// Adds up a wheel's angle (eighths of a degree, positive away from the user) and tells how many
// whole notches of 120 have been turned: positive away from the user. What is left over waits
// for the next turn in the same direction; a turn the other way starts afresh.
class WheelNotches {
  public:
    int Add(int angle);

  private:
    int pending_ = 0;
};

// The angle of one notch of an ordinary wheel.
inline constexpr int kWheelNotch = 120;

}  // namespace ostrane
