#include "view/transform.h"

#include <cmath>
#include <limits>

#include "model/numbers.h"

namespace ostrane {

namespace {

// Whether a surface coordinate can be drawn: the value rounds into the signed 32-bit range
// exactly when it lies in [-2^31 - 1/2, 2^31 - 1/2), and a value that is not finite lies in no
// range.
inline bool Drawable(double value) {
    return (value >= -2147483648.5) & (value < 2147483647.5);
}

// A surface coordinate as the drawing receives it, and whether it can be drawn. Where it cannot,
// the coordinate is of no use and may be anything.
inline bool SurfaceCoordinate(double value, float* at) {
    *at = static_cast<float>(RoundHalfEvenNear(value));
    return Drawable(value);
}

}  // namespace

std::optional<SurfacePoint> WorldToSurface(float x, float y, const ViewFrame& f) {
    if (f.zoom == 0) return std::nullopt;
    const double z = f.zoom;
    SurfacePoint at;
    const bool ok_x =
        SurfaceCoordinate(double{x} / z * (double{f.scalewidth} / 2.0) + f.xorigin, &at.x);
    const bool ok_y =
        SurfaceCoordinate(f.yorigin - double{y} / z * (double{f.scaleheight} / 2.0), &at.y);
    if (!ok_x || !ok_y) return std::nullopt;
    return at;
}

void PlaceSlots(const std::array<PointRec, kMaxPoints>& points, const ViewFrame& f,
                PlacedSlots* out) {
    float* __restrict xs = out->x;
    float* __restrict ys = out->y;
    uint8_t* __restrict drawable = out->drawable;
    const PointRec* __restrict p = points.data();
    // Zoom 0 (before any load) places nothing; the division is kept out of the loop.
    const double z = f.zoom == 0 ? 1.0 : f.zoom;
    const uint8_t any = f.zoom == 0 ? 0 : 1;
    const double half_w = double{f.scalewidth} / 2.0, half_h = double{f.scaleheight} / 2.0;
    const double xorigin = f.xorigin, yorigin = f.yorigin;
    // The coordinates side by side, the transform in a loop that vectorises, then whether each
    // position can be drawn.
    float wx[kMaxPoints], wy[kMaxPoints];
    for (int k = 0; k < kMaxPoints; ++k) {
        wx[k] = p[k].x;
        wy[k] = p[k].y;
    }
    double vx[kMaxPoints], vy[kMaxPoints];
    for (int k = 0; k < kMaxPoints; ++k) {
        vx[k] = double{wx[k]} / z * half_w + xorigin;
        vy[k] = yorigin - double{wy[k]} / z * half_h;
        xs[k] = static_cast<float>(RoundHalfEvenNear(vx[k]));
        ys[k] = static_cast<float>(RoundHalfEvenNear(vy[k]));
    }
    for (int k = 0; k < kMaxPoints; ++k) {
        const bool ok = Drawable(vx[k]) && Drawable(vy[k]) && any;
        drawable[k] = static_cast<uint8_t>(ok);
        if (!ok) xs[k] = ys[k] = std::numeric_limits<float>::quiet_NaN();
    }
}

WorldPoint SurfaceToWorld(float sx, float sy, const ViewFrame& f) {
    const double wx = (double{sx} - f.xorigin) / (double{f.scalewidth} / 2.0) * f.zoom;
    const double wy = (f.yorigin - double{sy}) / (double{f.scaleheight} / 2.0) * f.zoom;
    return {static_cast<float>(wx), static_cast<float>(wy)};
}

int16_t CentreOrigin(float scalesize) {
    return RoundToInt16(scalesize / 2.0f).value_or(0);
}

}  // namespace ostrane
