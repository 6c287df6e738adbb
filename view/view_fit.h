// Zoom to fit: the view that shows a box of the world whole, with a margin, at the largest
// magnification the zoom's steps allow.
#pragma once

#include <optional>

#include "model/airfield.h"
#include "model/selection.h"
#include "view/transform.h"

namespace ostrane {

// Each side of the view keeps this share of its width (or height) free around what is fitted.
inline constexpr double kFitMargin = 0.05;
// The largest zoom a fit chooses: the last step of "Zoom -" within the signed 16-bit range.
inline constexpr int16_t kFitMaxZoom = 32500;

// The frame that fits `box` on a surface of the frame's size: the smallest zoom that is a
// multiple of the zoom step (500 to 32,500) at which the box, with the margin on every side,
// lies within the view, and the origins that put the box's centre at the surface's centre
// (rounded half to even). Where those origins would leave the signed 16-bit range the zoom grows
// until they fit; a box too large for 32,500, or too far to centre at any zoom, is centred as
// nearly as the range allows at 32,500.
ViewFrame FitFrame(const WorldBox& box, const ViewFrame& frame);

// The box of every finite point in use of a section, or of all sections; nothing when there is
// none.
std::optional<WorldBox> SectionBounds(const SectionRec& sec);
std::optional<WorldBox> AirfieldBounds(const Airfield& field);

// The corners of an element that name points in use, as a selection; empty for an element out
// of the section's count.
PointSelection TriangleCorners(const SectionRec& sec, int element);

// The frame that fits a box, or the frame as it is when there is no box: a section without
// finite points changes nothing.
ViewFrame FitFrameOr(const std::optional<WorldBox>& box, const ViewFrame& frame);

}  // namespace ostrane
