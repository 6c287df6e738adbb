// The one mapping between plan (world) coordinates and surface pixels, and its inverse.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/airfield.h"

namespace ostrane {

// What the mapping depends on: the view state and the surface's size in pixels. Named fields,
// so that zoom, origins, width and height cannot trade places at a call.
struct ViewFrame {
    int16_t zoom = 0;
    int16_t xorigin = 0;
    int16_t yorigin = 0;
    float scalewidth = 0;
    float scaleheight = 0;
};

// The frame of the editor's view state on a surface of the given size.
inline ViewFrame FrameOf(const EditorState& state, float scalewidth, float scaleheight) {
    return {state.zoom, state.xorigin, state.yorigin, scalewidth, scaleheight};
}

struct SurfacePoint {
    float x;
    float y;
};

// World to surface: sx = x / zoom * (width / 2) + xorigin, sy = yorigin - y / zoom *
// (height / 2), in double precision, each rounded half to even into a signed 32-bit integer.
// Nothing when zoom is 0 or a result is not finite or lies outside the 32-bit range: such a
// position cannot be drawn.
std::optional<SurfacePoint> WorldToSurface(float x, float y, const ViewFrame& frame);

// The surface positions of a section's point slots, each as WorldToSurface gives it, in one
// loop that the compiler vectorises; where WorldToSurface gives nothing, drawable[k] is 0 and
// the position is not a number.
struct PlacedSlots {
    float x[kMaxPoints];
    float y[kMaxPoints];
    uint8_t drawable[kMaxPoints];
};
void PlaceSlots(const std::array<PointRec, kMaxPoints>& points, const ViewFrame& frame,
                PlacedSlots* out);

struct WorldPoint {
    float x;
    float y;
};

// Surface to world, for mouse positions: wx = (X - xorigin) / (width / 2) * zoom,
// wy = (yorigin - Y) / (height / 2) * zoom, in double precision, rounded once to floats.
WorldPoint SurfaceToWorld(float sx, float sy, const ViewFrame& frame);

// The origin that puts world (0, 0) at the surface's centre: half the size, halves to even.
int16_t CentreOrigin(float scalesize);

}  // namespace ostrane
