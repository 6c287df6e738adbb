#include "transform.h"

#include <cmath>

#include "numbers.h"

namespace ostrane {

namespace {

// A surface coordinate as the drawing receives it, or nothing when it cannot be drawn.
std::optional<float> SurfaceCoordinate(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = RoundHalfEven(value);
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<float>(static_cast<int32_t>(r));
}

}  // namespace

std::optional<SurfacePoint> WorldToSurface(float x, float y, const ViewFrame& f) {
    if (f.zoom == 0) return std::nullopt;
    const double z = f.zoom;
    auto sx = SurfaceCoordinate(double{x} / z * (double{f.scalewidth} / 2.0) + f.xorigin);
    auto sy = SurfaceCoordinate(f.yorigin - double{y} / z * (double{f.scaleheight} / 2.0));
    if (!sx || !sy) return std::nullopt;
    return SurfacePoint{*sx, *sy};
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
