#include "view/raster_fill.h"

#include <algorithm>
#include <cmath>

namespace ostrane {

namespace {

using Wide = __int128;

// Device positions are held in units of 1/kSub of a device pixel.
constexpr int64_t kSub = 256;
constexpr double kFarthest = 1099511627776.0;  // 2^40 device pixels

bool Place(float x, double scale, int64_t& out) {
    const double device = (double{x} + 0.5) * scale - 0.5;
    if (!std::isfinite(device) || std::fabs(device) > kFarthest) return false;
    out = std::llround(device * kSub);
    return true;
}

// Floor and ceiling of a / b for b > 0.
Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
Wide CeilDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// One edge from a to b of a triangle turned so that its inside lies where
// E(p) = (bx - ax) * (py - ay) - (by - ay) * (px - ax) is positive; E grows towards the inside
// along (-dy, dx). A point on the edge (E = 0) belongs to the triangle when the edge is a left
// one (the inside to its right, -dy > 0) or a top one (level, the inside below it, dx > 0): the
// two triangles on either side of an edge see it from opposite sides, so exactly one takes it.
struct Edge {
    int64_t ax, ay, dx, dy;
    bool takes_own_line;

    Edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
        : ax(x0), ay(y0), dx(x1 - x0), dy(y1 - y0), takes_own_line(dy < 0 || (dy == 0 && dx > 0)) {}

    // Narrows [lo, hi] to the pixel columns of row centre `py` (in sub-pixel units) that lie on
    // the inside of this edge.
    void Clip(int64_t py, Wide& lo, Wide& hi) const {
        // E at column centre px * kSub: k * px + m.
        const Wide k = -Wide{dy} * kSub;
        const Wide m = Wide{dx} * (py - ay) + Wide{dy} * ax;
        if (k == 0) {
            if (!(m > 0 || (m == 0 && takes_own_line))) hi = lo - 1;
            return;
        }
        if (k > 0) {
            // k px + m > 0 (or >= 0): px > -m / k.
            const Wide first = takes_own_line ? CeilDiv(-m, k) : FloorDiv(-m, k) + 1;
            lo = std::max(lo, first);
        } else {
            const Wide last = takes_own_line ? FloorDiv(m, -k) : CeilDiv(m, -k) - 1;
            hi = std::min(hi, last);
        }
    }
};

}  // namespace

PixelBox FillTriangle(const PictureWords& picture, float x0, float y0, float x1, float y1, float x2,
                      float y2, uint32_t word) {
    PixelBox filled;
    int64_t ax, ay, bx, by, cx, cy;
    const double s = picture.scale;
    if (!Place(x0, s, ax) || !Place(y0, s, ay) || !Place(x1, s, bx) || !Place(y1, s, by) ||
        !Place(x2, s, cx) || !Place(y2, s, cy))
        return filled;
    const Wide area = Wide{bx - ax} * (cy - ay) - Wide{by - ay} * (cx - ax);
    if (area == 0) return filled;
    if (area < 0) {
        std::swap(bx, cx);
        std::swap(by, cy);
    }
    const Edge edges[] = {Edge(ax, ay, bx, by), Edge(bx, by, cx, cy), Edge(cx, cy, ax, ay)};
    const int64_t top = std::min({ay, by, cy}), bottom = std::max({ay, by, cy});
    const int64_t left = std::min({ax, bx, cx}), right = std::max({ax, bx, cx});
    const int64_t row0 = std::max<int64_t>(0, static_cast<int64_t>(CeilDiv(top, kSub)));
    const int64_t row1 =
        std::min<int64_t>(picture.height - 1, static_cast<int64_t>(FloorDiv(bottom, kSub)));
    const Wide col0 = std::max<Wide>(0, CeilDiv(left, kSub));
    const Wide col1 = std::min<Wide>(picture.width - 1, FloorDiv(right, kSub));
    for (int64_t row = row0; row <= row1; ++row) {
        Wide lo = col0, hi = col1;
        for (const Edge& e : edges)
            e.Clip(row * kSub, lo, hi);
        if (lo > hi) continue;
        uint32_t* line = picture.bits + row * picture.stride;
        std::fill(line + static_cast<int64_t>(lo), line + static_cast<int64_t>(hi) + 1, word);
        const auto r = static_cast<int>(row);
        if (filled.Empty()) {
            filled = {static_cast<int>(lo), r, static_cast<int>(hi), r};
        } else {
            filled.x0 = std::min(filled.x0, static_cast<int>(lo));
            filled.x1 = std::max(filled.x1, static_cast<int>(hi));
            filled.y1 = r;
        }
    }
    return filled;
}

void Raster::FillTriangles(std::span<const FilledTriangle> triangles) {
    const PictureWords picture{Bits(), width_, height_, Stride(), scale_};
    for (const FilledTriangle& t : triangles) {
        const PixelBox box =
            FillTriangle(picture, t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, PixelWord(t.colour));
        if (!box.Empty()) Inked(box.x0, box.y0, box.x1, box.y1);
    }
}

}  // namespace ostrane
