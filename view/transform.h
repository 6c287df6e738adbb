// The one mapping between plan (world) coordinates and surface pixels, and its inverse.
#pragma once

#include <cstdint>
#include <optional>

namespace ostrane {

struct SurfacePoint {
    float x;
    float y;
};

// World to surface: sx = x / zoom * (width / 2) + xorigin, sy = yorigin - y / zoom *
// (height / 2), in double precision, each rounded half to even into a signed 32-bit integer.
// Nothing when zoom is 0 or a result is not finite or lies outside the 32-bit range: such a
// position cannot be drawn.
std::optional<SurfacePoint> WorldToSurface(float x, float y, int16_t zoom, int16_t xorigin,
                                           int16_t yorigin, float scalewidth, float scaleheight);

struct WorldPoint {
    float x;
    float y;
};

// Surface to world, for mouse positions: wx = (X - xorigin) / (width / 2) * zoom,
// wy = (yorigin - Y) / (height / 2) * zoom, in double precision, rounded once to floats.
WorldPoint SurfaceToWorld(float sx, float sy, int16_t zoom, int16_t xorigin, int16_t yorigin,
                          float scalewidth, float scaleheight);

// The origin that puts world (0, 0) at the surface's centre: half the size, halves to even.
int16_t CentreOrigin(float scalesize);

}  // namespace ostrane
