// The plan view at a size other than its design: the square it takes in a larger window, and
// the view that keeps the world at its centre where it is when the view changes size.
#pragma once

#include <optional>

#include "view/transform.h"

namespace ostrane {

// Where the plan view stands in its form at the design size, in pixels: its top left corner
// and its side, and the form's width and height around it.
struct PlanViewDesign {
    int left = 0;
    int top = 0;
    int side = 0;
    int form_width = 0;
    int form_height = 0;
};

// The side of the largest square that fits right of the lists and below the view controls in a
// form of the given size: from the view's design corner to the form's right and bottom edges,
// less the design's margins there. Never less than the design's side, so that the view only
// grows, right and down.
int LargePlanViewSide(const PlanViewDesign& design, int form_width, int form_height);

// The world point at a surface's centre in units of the zoom: world x / zoom and world y /
// zoom, exactly (in double precision) as the frame puts them at width / 2, height / 2.
struct ViewCentre {
    double x = 0;
    double y = 0;
};
ViewCentre CentreOf(const ViewFrame& frame);

// The same zoom on a surface of another size, with `centre` at its centre: xorigin = width / 2
// - centre.x * width / 2, yorigin = height / 2 + centre.y * height / 2, rounded half to even
// and held to the signed 16-bit range. The zoom keeps its meaning, the world units across half
// the view, so a larger view shows the same stretch of the world larger.
ViewFrame CentredOn(const ViewFrame& frame, ViewCentre centre, float scalewidth, float scaleheight);

// Keeps the world point at the plan view's centre through a run of size changes (a window's
// edge dragged gives many): the centre is taken anew from the view unless the view is still the
// one the last change made, so that the rounding of each change does not add up.
class CentreKeeper {
  public:
    ViewFrame Resized(const ViewFrame& now, float scalewidth, float scaleheight);

  private:
    std::optional<ViewFrame> made_;
    ViewCentre centre_;
};

}  // namespace ostrane
