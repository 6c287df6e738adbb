/*
 * Resizes the square plan view with its form while holding the same world point at its centre. The
 * centre is read from a frame as a fraction of the zoom, then turned back into whole-number
 * origins for the new size. Those origins are rounded, so the keeper remembers the unrounded
 * centre and the last frame it returned.
 */
#include "view/plan_view_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/numbers.h"

namespace ostrane {

namespace {

// NaN, as from a zero-sized frame, passes through clamp, so it is caught first; clamping precedes
// the cast because converting an out-of-range double is undefined.
int16_t HeldOrigin(double origin) {
    const double rounded = RoundHalfEven(origin);
    if (std::isnan(rounded)) return 0;
    return static_cast<int16_t>(std::clamp(rounded, double{INT16_MIN}, double{INT16_MAX}));
}

bool SameFrame(const ViewFrame& a, const ViewFrame& b) {
    return a.zoom == b.zoom && a.xorigin == b.xorigin && a.yorigin == b.yorigin &&
           a.scalewidth == b.scalewidth && a.scaleheight == b.scaleheight;
}

}  // namespace

// The margins cancel, leaving the design side plus the smaller growth: side 400 in an 800 by 600
// form becomes 500 at 1000 by 700.
int LargePlanViewSide(const PlanViewDesign& design, int form_width, int form_height) {
    const int right_margin = design.form_width - design.left - design.side;
    const int bottom_margin = design.form_height - design.top - design.side;
    const int across = form_width - design.left - right_margin;
    const int down = form_height - design.top - bottom_margin;
    return std::max(design.side, std::min(across, down));
}

ViewCentre CentreOf(const ViewFrame& frame) {
    const double half_w = double{frame.scalewidth} / 2, half_h = double{frame.scaleheight} / 2;
    return {(half_w - frame.xorigin) / half_w, (frame.yorigin - half_h) / half_h};
}

// Width 400 with xorigin 150 has centre.x 0.25, so width 600 gets xorigin 225.
ViewFrame CentredOn(const ViewFrame& frame, ViewCentre centre, float scalewidth,
                    float scaleheight) {
    const double half_w = double{scalewidth} / 2, half_h = double{scaleheight} / 2;
    ViewFrame out = frame;
    out.scalewidth = scalewidth;
    out.scaleheight = scaleheight;
    out.xorigin = HeldOrigin(half_w - centre.x * half_w);
    out.yorigin = HeldOrigin(half_h + centre.y * half_h);
    return out;
}

// Callers must pass back the returned frame unaltered to keep the stored centre; a pan or zoom in
// between makes it be read afresh.
ViewFrame CentreKeeper::Resized(const ViewFrame& now, float scalewidth, float scaleheight) {
    if (!made_ || !SameFrame(*made_, now)) centre_ = CentreOf(now);
    made_ = CentredOn(now, centre_, scalewidth, scaleheight);
    return *made_;
}

}  // namespace ostrane
