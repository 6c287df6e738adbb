#include "view/view_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/numbers.h"
#include "view/view_steps.h"

namespace ostrane {

namespace {

// An origin rounded half to even and held to the signed 16-bit range.
int16_t HeldOrigin(double value) {
    return static_cast<int16_t>(std::clamp(RoundHalfEven(value), static_cast<double>(INT16_MIN),
                                           static_cast<double>(INT16_MAX)));
}

}  // namespace

int16_t ZoomedIn(int16_t zoom) {
    return zoom == kZoomStep ? zoom : Stepped(zoom, -kZoomStep);
}

int16_t ZoomedOut(int16_t zoom) {
    return Stepped(zoom, kZoomStep);
}

ViewFrame ZoomAbout(const ViewFrame& frame, int16_t zoom, float sx, float sy) {
    ViewFrame out = frame;
    out.zoom = zoom;
    if (frame.zoom == 0 || zoom == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return out;
    const double ratio = static_cast<double>(frame.zoom) / zoom;
    out.xorigin = HeldOrigin(sx - (double{sx} - frame.xorigin) * ratio);
    out.yorigin = HeldOrigin(sy + (frame.yorigin - double{sy}) * ratio);
    return out;
}

ViewFrame ZoomByNotches(const ViewFrame& frame, int notches, float sx, float sy) {
    ViewFrame out = frame;
    // Every step moves the zoom by kZoomStep within 16 bits, so the loop ends at a limit after
    // at most 131 steps, however many notches are asked for.
    const long long steps = std::llabs(static_cast<long long>(notches));
    for (long long i = 0; i < steps; ++i) {
        const int16_t zoom = notches > 0 ? ZoomedIn(out.zoom) : ZoomedOut(out.zoom);
        if (zoom == out.zoom) break;  // at a limit, as the buttons stop there
        out = ZoomAbout(out, zoom, sx, sy);
    }
    return out;
}

int WheelNotches::Add(int angle) {
    if ((angle > 0 && pending_ < 0) || (angle < 0 && pending_ > 0)) pending_ = 0;
    const long long total = pending_ + static_cast<long long>(angle);
    const auto notches = static_cast<int>(total / kWheelNotch);  // towards zero: the rest
    pending_ = static_cast<int>(total - static_cast<long long>(notches) * kWheelNotch);
    return notches;
}

}  // namespace ostrane
