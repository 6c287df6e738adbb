// The rubber band of a selection: a dotted outline drawn over the picture as it stands.
#include <algorithm>
#include <cmath>

#include "view/raster.h"

namespace ostrane {

void Raster::DottedRect(float x1, float y1, float x2, float y2, Colour colour) {
    if (words_.empty() || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) ||
        !std::isfinite(y2)) {
        return;
    }
    // The corners as a thin line's ends: the nearest device pixel, halves up.
    const auto device = [this](float v) { return std::floor((v + 0.5) * scale_ - 0.5 + 0.5); };
    const double ax = device(x1), ay = device(y1), bx = device(x2), by = device(y2);
    const double left = std::min(ax, bx), right = std::max(ax, bx);
    const double top = std::min(ay, by), bottom = std::max(ay, by);
    // The part of the outline's rows and columns that lies in the picture.
    const double x0 = std::max(left, 0.0), xn = std::min(right, width_ - 1.0);
    const double y0 = std::max(top, 0.0), yn = std::min(bottom, height_ - 1.0);
    if (x0 > xn || y0 > yn) return;
    const uint32_t word = PixelWord(colour);
    const auto put = [&](int64_t x, int64_t y) {
        if ((x + y) % 2 == 0) words_[static_cast<size_t>(y * width_ + x)] = word;
    };
    const auto ix0 = static_cast<int64_t>(x0), ixn = static_cast<int64_t>(xn);
    const auto iy0 = static_cast<int64_t>(y0), iyn = static_cast<int64_t>(yn);
    for (const double row : {top, bottom}) {
        if (row < 0 || row > height_ - 1.0) continue;
        for (int64_t x = ix0; x <= ixn; ++x)
            put(x, static_cast<int64_t>(row));
    }
    for (const double col : {left, right}) {
        if (col < 0 || col > width_ - 1.0) continue;
        for (int64_t y = iy0; y <= iyn; ++y)
            put(static_cast<int64_t>(col), y);
    }
    Inked(ix0, iy0, ixn, iyn);
}

}  // namespace ostrane
