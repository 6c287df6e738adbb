#include "transform.h"

#include <cmath>

#include "numbers.h"

namespace ostrane {

namespace {

// A surface coordinate as the drawing receives it, and whether it can be drawn: the value
// rounds into the signed 32-bit range exactly when it lies in [-2^31 - 1/2, 2^31 - 1/2), and
// a value that is not finite lies in no range. Without branches, for PlaceSlots' loop.
inline bool SurfaceCoordinate(double value, float* at) {
    const bool ok = value >= -2147483648.5 && value < 2147483647.5;
    *at = static_cast<float>(ok ? RoundHalfEvenNear(value) : 0.0);
    return ok;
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

void PlaceSlots(const PointRec* points, int count, const ViewFrame& f, PlacedSlots* out) {
    if (f.zoom == 0) {
        for (int k = 0; k < count; ++k)
            out->drawable[k] = 0;
        return;
    }
    const double z = f.zoom, half_w = double{f.scalewidth} / 2.0;
    const double half_h = double{f.scaleheight} / 2.0;
    const double xorigin = f.xorigin, yorigin = f.yorigin;
    for (int k = 0; k < count; ++k) {
        const bool ok_x = SurfaceCoordinate(double{points[k].x} / z * half_w + xorigin, &out->x[k]);
        const bool ok_y = SurfaceCoordinate(yorigin - double{points[k].y} / z * half_h, &out->y[k]);
        out->drawable[k] = static_cast<uint8_t>(ok_x & ok_y);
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
