// Snapping a dragged point: to a grid whose lines lie at least 16 pixels apart at the current
// zoom, or onto the nearest point of the section within 8 pixels of the cursor.
#pragma once

#include <optional>

#include "model/airfield.h"
#include "model/selection.h"
#include "view/transform.h"

namespace ostrane {

inline constexpr double kMinGridPixels = 16;
inline constexpr double kSnapPixels = 8;

// The smallest of 1, 2 and 5 times a power of ten whose lines lie at least 16 pixels apart
// across the surface's width.
double GridSpacing(const ViewFrame& frame);

// The nearest multiple of the spacing to each coordinate, worked out in double and rounded once.
WorldXY SnapToGrid(float wx, float wy, double spacing);

// The point of the section nearest to the cursor (surface pixels) within 8 pixels of it, of
// those in use that are not `moving`; its x and y as they stand.
std::optional<int> SnapTarget(const SectionRec& sec, const ViewFrame& frame, float sx, float sy,
                              const PointSelection& moving);

}  // namespace ostrane
