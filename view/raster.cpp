#include "view/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace ostrane {

namespace {

using U128 = unsigned __int128;
using Wide = __int128;

// Circles whose centre or outer radius reach further than this (device pixels) are not drawn;
// inside it every quantity of the ring is exact in 128-bit integers.
constexpr double kCircleLimit = 281474976710656.0;  // 2^48
// Rings whose outer radius spans at most this many half pixels are drawn through a stamp kept
// from one circle to the next; the plan view's markers are far smaller.
constexpr int64_t kMaxStampReach = 48;
// Line ends up to this far out (device pixels) go through the 64-bit walk; its error term then
// stays below 2^62. Ends further out take the walk in arbitrary precision.
constexpr double kWalkLimit = 576460752303423488.0;  // 2^59
constexpr size_t kMaxStamps = 64;

bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// floor(v / 2) and ceil(v / 2).
int64_t FloorHalf(int64_t v) {
    return v >> 1;
}
int64_t CeilHalf(int64_t v) {
    return -((-v) >> 1);
}

// The largest integer whose square is at most v.
uint64_t ISqrt(U128 v) {
    if (v == 0) return 0;
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (U128(r) * r > v)
        --r;
    while (U128(r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// floor(d * d) for 0 <= d <= 2^50, exactly, and whether d * d is a whole number.
struct Square {
    U128 whole;
    bool exact;
};

Square SquareOf(double d) {
    int e = 0;
    const double m = std::frexp(d, &e);
    const auto mi = static_cast<uint64_t>(std::ldexp(m, 53));  // d = mi * 2^(e - 53)
    const U128 sq = U128(mi) * mi;
    const int shift = 2 * (e - 53);
    if (shift >= 0) return {sq << shift, true};
    if (-shift >= 128) return {0, sq == 0};
    return {sq >> -shift, (sq & ((U128(1) << -shift) - 1)) == 0};
}

// A ring in quarter units: its centre at (hx / 2, hy / 2) device pixels, and device pixel n
// inside it when lo4 <= (2 nx - hx)^2 + (2 ny - hy)^2 <= hi4.
struct Ring {
    int64_t hx, hy;
    U128 hi4, lo4;
};

std::optional<Ring> RingOf(float x, float y, float radius, double scale, int16_t draw_width) {
    if (!Finite(x, y, radius, 0) || radius < 0) return std::nullopt;
    const double pen = std::max<int>(1, draw_width) * scale;
    const double outer = radius * scale + pen / 2, inner = radius * scale - pen / 2;
    const double cx = (x + 0.5) * scale - 0.5, cy = (y + 0.5) * scale - 0.5;
    if (!(outer <= kCircleLimit && std::fabs(cx) <= kCircleLimit &&
          std::fabs(cy) <= kCircleLimit)) {
        return std::nullopt;
    }
    Ring ring;
    ring.hx = static_cast<int64_t>(std::floor(cx * 2 + 0.5));
    ring.hy = static_cast<int64_t>(std::floor(cy * 2 + 0.5));
    ring.hi4 = SquareOf(2 * outer).whole;
    ring.lo4 = 0;
    if (inner > 0) {
        const Square in = SquareOf(2 * inner);
        ring.lo4 = in.whole + (in.exact ? 0 : 1);
    }
    return ring;
}

// The pixels of one row of a ring, dy = 2 row - hy from its centre, as up to two spans
// [spans[0], spans[1]] and [spans[2], spans[3]]. Returns how many.
int RingRow(int64_t hx, int64_t dy, U128 hi4, U128 lo4, int64_t spans[4]) {
    const auto dy2 = static_cast<U128>(Wide(dy) * dy);
    if (dy2 > hi4) return 0;
    const auto s = static_cast<int64_t>(ISqrt(hi4 - dy2));
    const int64_t lo = CeilHalf(hx - s), hi = FloorHalf(hx + s);
    if (lo > hi) return 0;
    int64_t hole_lo = 1, hole_hi = 0;
    if (lo4 > dy2) {
        const auto t = static_cast<int64_t>(ISqrt(lo4 - dy2 - 1));
        hole_lo = CeilHalf(hx - t);
        hole_hi = FloorHalf(hx + t);
    }
    if (hole_lo > hole_hi) {
        spans[0] = lo;
        spans[1] = hi;
        return 1;
    }
    int n = 0;
    if (lo <= hole_lo - 1) {
        spans[n++] = lo;
        spans[n++] = hole_lo - 1;
    }
    if (hole_hi + 1 <= hi) {
        spans[n++] = hole_hi + 1;
        spans[n++] = hi;
    }
    return n / 2;
}

// The half-pixel reach of a ring from its centre, each way.
int64_t ReachOf(U128 hi4) {
    return static_cast<int64_t>(ISqrt(hi4));
}

}  // namespace

// A line's pixels after clipping: `count` pixels from (x, y), each a step along the major axis
// and, when the error term reaches two_major, one along the minor axis.
struct Raster::Run {
    int64_t x = 0, y = 0, count = 0;
    bool x_major = true;
    int minor_step = 0;
    int64_t err = 0, two_minor = 0, two_major = 1;
};

namespace {

// Picks the line's major axis and orders its ends so that the walk goes up that axis, which
// gives the same pixels whichever end the line starts from. Returns the extents |dx|, |dy|.
template <class Run>
std::pair<int64_t, int64_t> Orient(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1, Run* run) {
    const int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int64_t ady = y1 > y0 ? y1 - y0 : y0 - y1;
    run->x_major = adx >= ady;
    if ((run->x_major && x1 < x0) || (!run->x_major && y1 < y0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    return {adx, ady};
}

// The whole line, for ends that need no clipping; the same walk as ClipRun's.
template <class Run>
void WholeRun(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Run* run) {
    const auto [adx, ady] = Orient(x0, y0, x1, y1, run);
    const int64_t b0 = run->x_major ? y0 : x0, b1 = run->x_major ? y1 : x1;
    const int64_t major = std::max<int64_t>(run->x_major ? adx : ady, 1);
    run->x = x0;
    run->y = y0;
    run->count = (run->x_major ? adx : ady) + 1;
    run->minor_step = b1 > b0 ? 1 : (b1 < b0 ? -1 : 0);
    run->err = major;
    run->two_minor = 2 * (run->x_major ? ady : adx);
    run->two_major = 2 * major;
}

Wide CeilDiv(Wide num, Wide den) {
    return (num + den - 1) / den;
}

// Bresenham's line from (x0, y0) to (x1, y1), both ends included, cut to the rectangle
// [xmin, xmax] x [ymin, ymax]. Pixel k along the major axis lies floor((2 k m + M) / (2 M))
// steps along the minor axis (M, m the major and minor extents), so the first and last visible
// k follow in closed form and a clipped line has exactly the pixels of the whole line.
template <class Run>
bool ClipRun(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t xmin, int64_t xmax,
             int64_t ymin, int64_t ymax, Run* run) {
    if (x0 >= xmin && x0 <= xmax && x1 >= xmin && x1 <= xmax && y0 >= ymin && y0 <= ymax &&
        y1 >= ymin && y1 <= ymax) {
        WholeRun(x0, y0, x1, y1, run);
        return true;
    }
    const auto [adx, ady] = Orient(x0, y0, x1, y1, run);
    const int64_t a0 = run->x_major ? x0 : y0, b0 = run->x_major ? y0 : x0;
    const int64_t b1 = run->x_major ? y1 : x1;
    const int64_t major = run->x_major ? adx : ady, minor = run->x_major ? ady : adx;
    const int64_t amin = run->x_major ? xmin : ymin, amax = run->x_major ? xmax : ymax;
    const int64_t bmin = run->x_major ? ymin : xmin, bmax = run->x_major ? ymax : xmax;
    const int step = b1 > b0 ? 1 : (b1 < b0 ? -1 : 0);

    int64_t ka = std::max<int64_t>(0, amin - a0), kb = std::min<int64_t>(major, amax - a0);
    if (ka > kb) return false;
    // The minor offset must lie in [low, high].
    const int64_t low = step >= 0 ? bmin - b0 : b0 - bmax;
    const int64_t high = step >= 0 ? bmax - b0 : b0 - bmin;
    if (high < 0) return false;
    if (major == 0) {  // a single pixel
        if (low > 0) return false;
    } else {
        if (low > 0) {
            if (minor == 0) return false;
            ka = std::max<int64_t>(
                ka, static_cast<int64_t>(CeilDiv(Wide(2 * low - 1) * major, Wide(2) * minor)));
        }
        if (minor > 0) {
            kb = std::min<int64_t>(
                kb, static_cast<int64_t>(CeilDiv(Wide(2 * high + 1) * major, Wide(2) * minor) - 1));
        }
        if (ka > kb) return false;
    }

    const Wide two_major = Wide(2) * std::max<int64_t>(major, 1);
    const Wide num = Wide(2) * ka * minor + std::max<int64_t>(major, 1);
    const int64_t offset = major == 0 ? 0 : static_cast<int64_t>(num / two_major);
    const int64_t a = a0 + ka, b = b0 + step * offset;
    run->x = run->x_major ? a : b;
    run->y = run->x_major ? b : a;
    run->count = kb - ka + 1;
    run->minor_step = step;
    run->err = static_cast<int64_t>(num % two_major);
    run->two_minor = 2 * minor;
    run->two_major = static_cast<int64_t>(two_major);
    return true;
}

// The pixels of a run one pixel wide, all inside the picture. Without a branch on the error
// term: its outcome is as good as random for most slopes, and mispredicting it would cost more
// than the pixels themselves.
template <class Run>
inline void PutThinRun(uint32_t* bits, ptrdiff_t stride, const Run& run, uint32_t word) {
    const ptrdiff_t major_step = run.x_major ? 1 : stride;
    const ptrdiff_t minor_step = run.x_major ? run.minor_step * stride : run.minor_step;
    ptrdiff_t at = static_cast<ptrdiff_t>(run.y) * stride + static_cast<ptrdiff_t>(run.x);
    int64_t err = run.err;
    for (int64_t i = 0; i < run.count; ++i) {
        bits[at] = word;
        err += run.two_minor;
        const int64_t over = -static_cast<int64_t>(err >= run.two_major);
        err -= run.two_major & over;
        at += major_step + (minor_step & over);
    }
}

// Lines with at most this many steps along their major axis are walked by PutInsideLine.
constexpr int64_t kMaxInsideSteps = 65536;
// Lines inside the picture that reach at most this far each way, most sides of a plan view,
// take their pixels' offsets from a table made once for the picture's stride.
constexpr int kShortReach = 15;
constexpr int kShortSide = 2 * kShortReach + 1;
constexpr int kShortMaxPixels = kShortReach + 1;
// The batched path serves whole scales up to this; its offsets and stamps stay small there.
constexpr double kMaxWholeScale = 8;

// The pixels of a thin line whose ends both lie inside the picture, with at most
// kMaxInsideSteps steps: the walk's pixels, each found from its own step k as floor(k m / M + 1/2)
// in 40-bit fixed point, so that no pixel waits for the one before. The slope m / M comes from one
// floating-point division, within 5 units of the 40th bit; with 2^-19 added, the error over at most
// 2^16 steps stays between 0 and the gap of at least 1 / (2 M) to the next whole number, so every
// pixel is the one the walk's error term gives. `store` gets each pixel's offset from the end
// (0, 0), the other end being (dx, dy), and how many steps along the minor axis it lies from the
// walk's first pixel.
template <class Store>
inline void WalkInside(ptrdiff_t stride, int64_t dx, int64_t dy, Store store) {
    ptrdiff_t first = 0;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    if (x_major ? dx < 0 : dy < 0) {
        first = dy * stride + dx;
        dx = -dx;
        dy = -dy;
    }
    const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    const auto m = static_cast<uint64_t>(minor < 0 ? -minor : minor);
    const ptrdiff_t major_step = x_major ? 1 : stride;
    const ptrdiff_t minor_step = (x_major ? stride : 1) * (minor < 0 ? -1 : 1);
    const uint64_t f =
        major == 0
            ? 0
            : static_cast<uint64_t>(static_cast<double>(m << 40) / static_cast<double>(major));
    constexpr uint64_t g = (uint64_t{1} << 39) + (uint64_t{1} << 21);
    for (int64_t k = 0; k <= major; ++k) {
        const auto q = static_cast<ptrdiff_t>((static_cast<uint64_t>(k) * f + g) >> 40);
        store(first + k * major_step + q * minor_step, q);
    }
}

PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace

// A ring or pen tip as rows of pixel spans around an anchor pixel: the ring's centre in half
// pixels is twice the anchor plus the phase, so that a centre on a pixel (phase 0) and one
// half a pixel right or down of it (phase 1) each have a stamp of their own.
struct Raster::Stamp {
    U128 hi4, lo4;
    int phase_x, phase_y;
    struct Span {
        int dy, x0, x1;
    };
    std::vector<Span> spans;
    int64_t reach;  // pixels each way from the anchor that the stamp may touch
};

Raster::Raster(Colour background) : background_(PixelWord(background)) {
    ink_x0_ = ink_y0_ = INT64_MAX;
    ink_x1_ = ink_y1_ = INT64_MIN;
}

Raster::~Raster() = default;

void Raster::Fit(int width, int height, double scale) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_ && scale == scale_) return;
    std::vector<uint32_t> fresh(static_cast<size_t>(width) * static_cast<size_t>(height),
                                background_);
    if (scale == scale_) {
        const int w = std::min(width, width_), h = std::min(height, height_);
        for (int row = 0; row < h; ++row) {
            std::copy_n(words_.data() + static_cast<ptrdiff_t>(row) * width_, w,
                        fresh.data() + static_cast<ptrdiff_t>(row) * width);
        }
    } else if (!words_.empty()) {
        // Each new device pixel shows the old one under its centre.
        const double ratio = scale_ / scale;
        for (int row = 0; row < height; ++row) {
            const auto from_row = static_cast<int64_t>((row + 0.5) * ratio);
            if (from_row >= height_) break;
            for (int col = 0; col < width; ++col) {
                const auto from_col = static_cast<int64_t>((col + 0.5) * ratio);
                if (from_col >= width_) break;
                fresh[static_cast<size_t>(row) * width + col] =
                    words_[static_cast<size_t>(from_row) * width_ + from_col];
            }
        }
    }
    words_ = std::move(fresh);
    width_ = width;
    height_ = height;
    scale_ = scale;
    whole_scale_ = scale >= 1 && scale <= kMaxWholeScale && scale == std::floor(scale)
                       ? static_cast<int>(scale)
                       : 0;
    inked_ = changed_ = PixelBox{0, 0, width_ - 1, height_ - 1};
    SetDrawWidth(draw_width_);
}

Colour Raster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return ColourOfWord(background_);
    return ColourOfWord(words_[static_cast<size_t>(y) * width_ + x]);
}

void Raster::Cls() {
    inked_ = Union(inked_, TakeInk());
    const PixelBox area = Intersect(inked_, {0, 0, width_ - 1, height_ - 1});
    if (!area.Empty()) {
        // One row filled, the others copied from it: the library's copy is the fastest store.
        uint32_t* const first = words_.data() + static_cast<ptrdiff_t>(area.y0) * width_ + area.x0;
        const int n = area.x1 - area.x0 + 1;
        std::fill(first, first + n, background_);
        for (int row = area.y0 + 1; row <= area.y1; ++row) {
            std::memcpy(first + static_cast<ptrdiff_t>(row - area.y0) * width_, first,
                        static_cast<size_t>(n) * sizeof(uint32_t));
        }
        changed_ = Union(changed_, area);
    }
    inked_ = PixelBox{};
}

void Raster::SetDrawWidth(int16_t width) {
    draw_width_ = width;
    const double pen = std::max<int>(1, draw_width_) * scale_;
    line_pen_ = pen < 1.5 ? 1 : static_cast<int>(std::min(std::lround(pen), long{1} << 20));
}

void Raster::Inked(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    ink_x0_ = std::min(ink_x0_, x0);
    ink_y0_ = std::min(ink_y0_, y0);
    ink_x1_ = std::max(ink_x1_, x1);
    ink_y1_ = std::max(ink_y1_, y1);
}

PixelBox Raster::TakeInk() {
    if (ink_x0_ > ink_x1_ || ink_y0_ > ink_y1_) return {};
    auto clamp = [](int64_t v, int size) {
        return static_cast<int>(std::clamp<int64_t>(v, 0, size - 1));
    };
    PixelBox box;
    if (ink_x1_ >= 0 && ink_y1_ >= 0 && ink_x0_ < width_ && ink_y0_ < height_) {
        box = {clamp(ink_x0_, width_), clamp(ink_y0_, height_), clamp(ink_x1_, width_),
               clamp(ink_y1_, height_)};
    }
    ink_x0_ = ink_y0_ = INT64_MAX;
    ink_x1_ = ink_y1_ = INT64_MIN;
    return box;
}

PixelBox Raster::TakeChanged() {
    const PixelBox ink = TakeInk();
    inked_ = Union(inked_, ink);
    const PixelBox box = Union(changed_, ink);
    changed_ = PixelBox{};
    return box;
}

const Raster::Stamp& Raster::FindStamp(U128 hi4, U128 lo4, int phase_x, int phase_y) {
    auto matches = [&](const Stamp& s) {
        return s.hi4 == hi4 && s.lo4 == lo4 && s.phase_x == phase_x && s.phase_y == phase_y;
    };
    if (last_stamp_ < stamps_.size() && matches(stamps_[last_stamp_])) return stamps_[last_stamp_];
    for (size_t i = 0; i < stamps_.size(); ++i) {
        if (matches(stamps_[i])) {
            last_stamp_ = i;
            return stamps_[i];
        }
    }
    if (stamps_.size() >= kMaxStamps) stamps_.clear();
    const int64_t reach = ReachOf(hi4);
    Stamp stamp{hi4, lo4, phase_x, phase_y, {}, FloorHalf(reach + 1) + 1};
    for (int64_t dy = CeilHalf(phase_y - reach); dy <= FloorHalf(phase_y + reach); ++dy) {
        int64_t spans[4];
        const int n = RingRow(phase_x, 2 * dy - phase_y, hi4, lo4, spans);
        for (int i = 0; i < n; ++i) {
            stamp.spans.push_back({static_cast<int>(dy), static_cast<int>(spans[2 * i]),
                                   static_cast<int>(spans[2 * i + 1])});
        }
    }
    stamps_.push_back(std::move(stamp));
    last_stamp_ = stamps_.size() - 1;
    return stamps_.back();
}

void Raster::PutStamp(const Stamp& stamp, int64_t x, int64_t y, uint32_t word) {
    uint32_t* const bits = words_.data();
    const int64_t w = width_, h = height_;
    if (x - stamp.reach >= 0 && y - stamp.reach >= 0 && x + stamp.reach < w &&
        y + stamp.reach < h) {
        uint32_t* const base = bits + y * width_ + x;
        for (const Stamp::Span& span : stamp.spans) {
            uint32_t* line = base + static_cast<ptrdiff_t>(span.dy) * width_;
            for (int i = span.x0; i <= span.x1; ++i)
                line[i] = word;
        }
        return;
    }
    for (const Stamp::Span& span : stamp.spans) {
        const int64_t row = y + span.dy;
        if (row < 0 || row >= h) continue;
        const int64_t from = std::max<int64_t>(0, x + span.x0);
        const int64_t to = std::min<int64_t>(w - 1, x + span.x1);
        if (from > to) continue;
        uint32_t* line = bits + row * width_;
        std::fill(line + from, line + to + 1, word);
    }
}

void Raster::PutRing(int64_t hx, int64_t hy, U128 hi4, U128 lo4, uint32_t word) {
    const int64_t reach = ReachOf(hi4);
    const int64_t first = std::max<int64_t>(0, CeilHalf(hy - reach));
    const int64_t last = std::min<int64_t>(height_ - 1, FloorHalf(hy + reach));
    for (int64_t row = first; row <= last; ++row) {
        int64_t spans[4];
        const int n = RingRow(hx, 2 * row - hy, hi4, lo4, spans);
        for (int i = 0; i < n; ++i) {
            const int64_t from = std::max<int64_t>(0, spans[2 * i]);
            const int64_t to = std::min<int64_t>(width_ - 1, spans[2 * i + 1]);
            if (from > to) continue;
            uint32_t* line = words_.data() + row * width_;
            std::fill(line + from, line + to + 1, word);
        }
    }
}

void Raster::Circle(float x, float y, float radius, Colour colour) {
    if (words_.empty()) return;
    const auto ring = RingOf(x, y, radius, scale_, draw_width_);
    if (!ring) return;
    const int64_t reach = ReachOf(ring->hi4);
    const int64_t x0 = CeilHalf(ring->hx - reach), x1 = FloorHalf(ring->hx + reach);
    const int64_t y0 = CeilHalf(ring->hy - reach), y1 = FloorHalf(ring->hy + reach);
    if (x1 < 0 || y1 < 0 || x0 >= width_ || y0 >= height_ || x0 > x1 || y0 > y1) return;
    const uint32_t word = PixelWord(colour);
    if (reach <= kMaxStampReach) {
        const int phase_x = static_cast<int>(ring->hx & 1),
                  phase_y = static_cast<int>(ring->hy & 1);
        PutStamp(FindStamp(ring->hi4, ring->lo4, phase_x, phase_y), ring->hx >> 1, ring->hy >> 1,
                 word);
    } else {
        PutRing(ring->hx, ring->hy, ring->hi4, ring->lo4, word);
    }
    Inked(x0, y0, x1, y1);
}

void Raster::PutRun(const Run& run, int pen, uint32_t word) {
    const int64_t margin = pen == 1 ? 0 : pen / 2 + 1;
    const int64_t ex = run.x + (run.x_major ? run.count : run.minor_step * run.count);
    const int64_t ey = run.y + (run.x_major ? run.minor_step * run.count : run.count);
    Inked(std::min(run.x, ex) - margin, std::min(run.y, ey) - margin, std::max(run.x, ex) + margin,
          std::max(run.y, ey) + margin);
    if (pen == 1) {
        PutThinRun(words_.data(), width_, run, word);
        return;
    }
    const int phase = pen % 2 == 0 ? 1 : 0;
    const Stamp& tip = FindStamp(U128(pen) * U128(pen), 0, phase, phase);
    int64_t x = run.x, y = run.y, err = run.err;
    for (int64_t i = 0; i < run.count; ++i) {
        PutStamp(tip, x, y, word);
        (run.x_major ? x : y) += 1;
        err += run.two_minor;
        if (err >= run.two_major) {
            err -= run.two_major;
            (run.x_major ? y : x) += run.minor_step;
        }
    }
}

// Slots are named in a table of this many entries, at most a quarter full.
constexpr size_t kNameSize = 1024;

void Raster::MakeShortLines() {
    short_stride_ = width_;
    short_offsets_.assign(kShortSide * kShortSide * kShortMaxPixels, 0);
    short_counts_.assign(kShortSide * kShortSide, 0);
    for (int dy = -kShortReach; dy <= kShortReach; ++dy) {
        for (int dx = -kShortReach; dx <= kShortReach; ++dx) {
            const int line = (dy + kShortReach) * kShortSide + dx + kShortReach;
            int32_t* out = &short_offsets_[static_cast<size_t>(line) * kShortMaxPixels];
            int n = 0;
            WalkInside(width_, dx, dy,
                       [&](ptrdiff_t at, ptrdiff_t) { out[n++] = static_cast<int32_t>(at); });
            short_counts_[line] = static_cast<uint8_t>(n);
            // The rest of the entry repeats the last pixel, so that a short side may be stored
            // as a fixed number of stores.
            std::fill(out + n, out + kShortMaxPixels, out[n - 1]);
        }
    }
}

void Raster::PutInsideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t word) {
    uint32_t* const start = words_.data() + y0 * width_ + x0;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx >= -kShortReach && dx <= kShortReach && dy >= -kShortReach && dy <= kShortReach) {
        if (short_stride_ != width_) MakeShortLines();
        const auto line = static_cast<size_t>((dy + kShortReach) * kShortSide + dx + kShortReach);
        const int32_t* at = &short_offsets_[line * kShortMaxPixels];
        for (int i = 0, n = short_counts_[line]; i < n; ++i)
            start[at[i]] = word;
        return;
    }
    WalkInside(width_, dx, dy, [&](ptrdiff_t at, ptrdiff_t) { start[at] = word; });
}

void Raster::StartWideLines() {
    wide_stride_ = width_;
    wide_scale_ = whole_scale_;
    const int pen = whole_scale_, phase = pen % 2 == 0 ? 1 : 0;
    const Stamp& tip = FindStamp(U128(pen) * U128(pen), 0, phase, phase);
    wide_reach_ = tip.reach;
    wide_tip_.clear();
    std::vector<std::pair<int, int>> pixels;
    for (const Stamp::Span& span : tip.spans) {
        for (int dx = span.x0; dx <= span.x1; ++dx) {
            wide_tip_.push_back(static_cast<int32_t>(span.dy * width_ + dx));
            pixels.emplace_back(dx, span.dy);
        }
    }
    // What the tip adds at a step up the major axis (x, then y), with the minor step down or
    // up, or none; the two lists of a kind the same length, the shorter padded with pixels it
    // has already, so that the walk stores as many at every pixel.
    std::sort(pixels.begin(), pixels.end());
    auto added = [&](int sx, int sy) {
        std::vector<int32_t> out;
        for (const auto& [px, py] : pixels) {
            if (!std::binary_search(pixels.begin(), pixels.end(), std::pair(px + sx, py + sy)))
                out.push_back(py * width_ + px);
        }
        return out;
    };
    for (int kind = 0; kind < 4; ++kind) {
        const int minor = kind % 2 == 0 ? -1 : 1;
        std::vector<int32_t>* lists = wide_steps_[kind];
        lists[0] = kind < 2 ? added(1, 0) : added(0, 1);
        lists[1] = kind < 2 ? added(1, minor) : added(minor, 1);
        const size_t n = std::max(lists[0].size(), lists[1].size());
        for (int i = 0; i < 2; ++i)
            lists[i].resize(n, lists[i].front());
    }
    wide_offsets_.clear();
    wide_first_.assign(kShortSide * kShortSide, 0);
    wide_counts_.assign(kShortSide * kShortSide, 0);
}

// The tips along the walk overlap; each pixel of their union is kept once.
void Raster::MakeWideLine(int line) {
    const int dx = line % kShortSide - kShortReach, dy = line / kShortSide - kShortReach;
    const size_t first = wide_offsets_.size();
    WalkInside(width_, int64_t{dx} * wide_scale_, int64_t{dy} * wide_scale_,
               [&](ptrdiff_t at, ptrdiff_t) {
                   for (const int32_t t : wide_tip_)
                       wide_offsets_.push_back(static_cast<int32_t>(at + t));
               });
    std::sort(wide_offsets_.begin() + static_cast<ptrdiff_t>(first), wide_offsets_.end());
    wide_offsets_.erase(
        std::unique(wide_offsets_.begin() + static_cast<ptrdiff_t>(first), wide_offsets_.end()),
        wide_offsets_.end());
    wide_first_[static_cast<size_t>(line)] = static_cast<uint32_t>(first);
    wide_counts_[static_cast<size_t>(line)] = static_cast<uint16_t>(wide_offsets_.size() - first);
}

// The whole tip at the walk's first pixel, then at each pixel only what the tip adds to the one
// before: its pixels that the tip one step back (along the major axis, or diagonally where the
// walk steps along the minor one too) does not cover.
void Raster::PutInsideWideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t word) {
    uint32_t* const start = words_.data() + y0 * width_ + x0;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    // The direction of the minor steps once the walk goes up its major axis, as WalkInside
    // walks it.
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const bool turned = x_major ? dx < 0 : dy < 0;
    const int64_t minor = turned ? -(x_major ? dy : dx) : (x_major ? dy : dx);
    const int kind = (x_major ? 0 : 2) + (minor < 0 ? 0 : 1);
    const int32_t* const along = wide_steps_[kind][0].data();
    const int32_t* const across = wide_steps_[kind][1].data();
    const size_t n = wide_steps_[kind][0].size();
    ptrdiff_t last_q = -1;
    WalkInside(width_, dx, dy, [&](ptrdiff_t at, ptrdiff_t q) {
        if (last_q < 0) {
            for (const int32_t t : wide_tip_)
                start[at + t] = word;
        } else {
            const int32_t* const added = q != last_q ? across : along;
            for (size_t i = 0; i < n; ++i)
                start[at + added[i]] = word;
        }
        last_q = q;
    });
}

void Raster::Line(float x1, float y1, float x2, float y2, Colour colour) {
    if (words_.empty() || !Finite(x1, y1, x2, y2)) return;
    const int pen = line_pen_;
    // An even pen is centred between two pixels: its anchor is the pixel up and left of it.
    const double shift = pen % 2 == 0 ? 1.0 : 0.5;
    const double ax = std::floor((x1 + 0.5) * scale_ - shift + 0.5);
    const double ay = std::floor((y1 + 0.5) * scale_ - shift + 0.5);
    const double bx = std::floor((x2 + 0.5) * scale_ - shift + 0.5);
    const double by = std::floor((y2 + 0.5) * scale_ - shift + 0.5);
    const uint32_t word = PixelWord(colour);
    if (std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)}) > kWalkLimit) {
        PutFarLine(ax, ay, bx, by, pen, word);
        return;
    }
    const int64_t margin = pen == 1 ? 0 : pen / 2 + 1;
    if (pen == 1 && ax >= 0 && ay >= 0 && bx >= 0 && by >= 0 && ax < width_ && bx < width_ &&
        ay < height_ && by < height_ && std::fabs(ax - bx) <= kMaxInsideSteps &&
        std::fabs(ay - by) <= kMaxInsideSteps) {
        const auto x0 = static_cast<int64_t>(ax), y0 = static_cast<int64_t>(ay);
        const auto x1 = static_cast<int64_t>(bx), y1 = static_cast<int64_t>(by);
        PutInsideLine(x0, y0, x1, y1, word);
        Inked(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
        return;
    }
    Run run;
    if (!ClipRun(static_cast<int64_t>(ax), static_cast<int64_t>(ay), static_cast<int64_t>(bx),
                 static_cast<int64_t>(by), -margin, width_ - 1 + margin, -margin,
                 height_ - 1 + margin, &run)) {
        return;
    }
    PutRun(run, pen, word);
}

// Each slot once: its whole surface pixel, the device pixel that anchors its marker and the
// sides' walk there and that pixel's word offset, whether a side may start there without
// clipping, whether a stamp fits around it, and whether this call drew through it. `whole`
// slots (on whole pixels inside the picture) have a name: the first such slot on the same pixel.
struct Raster::SlotTable {
    int32_t cell_x[256], cell_y[256];
    int32_t at_x[256], at_y[256], offset[256];
    int32_t whole[256], thin[256], stampable[256];
    uint8_t name[256];
    uint8_t used[256] = {};
};

const Raster::MarkerStamps& Raster::TakeMarkerStamps(const SectionStrokes& s) {
    if (!kept_markers_.empty()) {
        const MarkerStamps& k = kept_markers_.front();
        if (k.radius[0] == s.marker.radius && k.radius[1] == s.highlight.radius &&
            k.width == s.marker_width && k.scale == whole_scale_ && k.stride == width_) {
            return k;
        }
    }
    MarkerStamps fresh;
    fresh.radius[0] = s.marker.radius;
    fresh.radius[1] = s.highlight.radius;
    fresh.width = s.marker_width;
    fresh.scale = whole_scale_;
    fresh.stride = width_;
    kept_markers_.assign(1, std::move(fresh));
    MarkerStamps* const m = &kept_markers_.front();
    const MarkerStyle* styles[2] = {&s.marker, &s.highlight};
    for (int i = 0; i < 2; ++i) {
        // A marker on a whole surface pixel x has its centre at 2 (scale x) + scale - 1 half
        // pixels: the anchor scale x + (scale - 1) / 2, rounded down, as the slots place it, and
        // the phase of the one at 0.
        const auto ring = RingOf(0, 0, styles[i]->radius, whole_scale_, s.marker_width);
        if (!ring || ReachOf(ring->hi4) > kMaxStampReach) continue;
        const int phase = static_cast<int>(ring->hx & 1);
        const Stamp& stamp = FindStamp(ring->hi4, ring->lo4, phase, phase);
        m->stamped[i] = true;
        m->reach = std::max(m->reach, stamp.reach);
        for (const Stamp::Span& span : stamp.spans) {
            m->rows[i].push_back(
                {static_cast<ptrdiff_t>(span.dy) * width_ + span.x0, span.x1 - span.x0 + 1});
        }
    }
    return *m;
}

// A side drawn again between the same two pixels (triangles share their sides, and the two faces
// of a surface lie on top of each other) has the same pixels in the same colour, so it is stored
// once; so is a marker on top of an equal one. Both are found by the names of their slots: a
// whole slot is named by the first whole slot on the same pixel, found by its word offset in a
// table whose entries count as empty unless they carry this call's mark.
void Raster::NameSlots(int slots, SlotTable* t) {
    if (names_.empty()) names_.assign(kNameSize, Name{0, 0, 0});
    if (++names_mark_ == 0) {
        std::fill(names_.begin(), names_.end(), Name{0, 0, 0});
        names_mark_ = 1;
    }
    Name* const table = names_.data();
    const uint32_t mark = names_mark_;
    for (int k = 0; k < slots; ++k) {
        t->name[k] = static_cast<uint8_t>(k);
        if (!t->whole[k]) continue;
        const int32_t offset = t->offset[k];
        size_t at = (static_cast<uint32_t>(offset) * 0x9E3779B1u) >> 22;
        for (;; at = (at + 1) & (kNameSize - 1)) {
            Name& e = table[at];
            if (e.mark != mark) {
                e = {offset, mark, static_cast<uint8_t>(k)};
                break;
            }
            if (e.offset == offset) {
                t->name[k] = e.slot;
                break;
            }
        }
    }
}

// Written without branches, so that it vectorises. A whole surface pixel x has its device anchor
// at scale x + (scale - 1) / 2 (rounded down), for a marker's centre and a side's end alike
// (the side's pen being the scale); `margin` is how far a side's pixels reach past its ends.
void Raster::PlaceSlots(const SectionStrokes& s, int slots, int64_t reach, int64_t margin,
                        SlotTable* t) const {
    const float last_x = static_cast<float>(std::min<int64_t>(width_, kMaxInsideSteps) - 1);
    const float last_y = static_cast<float>(std::min<int64_t>(height_, kMaxInsideSteps) - 1);
    const auto r = static_cast<int32_t>(reach), m = static_cast<int32_t>(margin);
    const int32_t width = width_, height = height_;
    const int32_t scale = whole_scale_, shift = (whole_scale_ - 1) / 2;
    const int32_t stamp_x = width_ - 1 - r, stamp_y = height_ - 1 - r;
    const auto line_x = static_cast<int32_t>(last_x) - m, line_y = static_cast<int32_t>(last_y) - m;
    float xs[256] = {}, ys[256] = {};
    std::copy_n(s.x, slots, xs);
    std::copy_n(s.y, slots, ys);
    // At scale 1 without the multiplications, which SSE2 has no single instruction for.
    auto place = [&](auto scale_one) __attribute__((always_inline)) {
        for (int k = 0; k < 256; ++k) {
            const float fx = xs[k], fy = ys[k];
            const bool in = (fx >= 0) & (fx <= last_x) & (fy >= 0) & (fy <= last_y) & (k < slots);
            // A position outside (or not a number) becomes 0 before it is made whole, by masking
            // its bits: a choice the compiler can make for four slots at once.
            const uint32_t keep = 0u - static_cast<uint32_t>(in);
            const float sx = std::bit_cast<float>(std::bit_cast<uint32_t>(fx) & keep);
            const float sy = std::bit_cast<float>(std::bit_cast<uint32_t>(fy) & keep);
            const auto cx = static_cast<int32_t>(sx), cy = static_cast<int32_t>(sy);
            const bool ok = in & (static_cast<float>(cx) == sx) & (static_cast<float>(cy) == sy);
            const int32_t ax = scale_one ? cx : cx * scale + shift;
            const int32_t ay = scale_one ? cy : cy * scale + shift;
            t->cell_x[k] = cx;
            t->cell_y[k] = cy;
            t->at_x[k] = ax;
            t->at_y[k] = ay;
            // Wrapping where the anchor lies outside: the offset is used only inside.
            t->offset[k] =
                static_cast<int32_t>(static_cast<uint32_t>(ay) * static_cast<uint32_t>(width) +
                                     static_cast<uint32_t>(ax));
            t->whole[k] = ok & (ax >= 0) & (ay >= 0) & (ax < width) & (ay < height);
            t->thin[k] = ok & (ax >= m) & (ay >= m) & (ax <= line_x) & (ay <= line_y);
            t->stampable[k] = ok & (ax >= r) & (ay >= r) & (ax <= stamp_x) & (ay <= stamp_y);
        }
    };
    if (scale == 1) {
        place(std::true_type{});
    } else {
        place(std::false_type{});
    }
}

// A marker on top of an equal one is skipped only while every marker has the same style: with
// a different one between them, the order would matter. Then the order of the markers changes
// no pixel either: the stamps are put aside, without a branch on whether their pixel has one
// already, and stored afterwards.
void Raster::PutMarkers(const SectionStrokes& s, const MarkerStamps& m, SlotTable* t) {
    const MarkerStyle* styles[2] = {&s.marker, &s.highlight};
    bool one_style = true;
    for (const uint8_t k : s.markers)
        one_style = one_style && !s.Highlighted(k);
    // Members in locals: the word stores below may alias anything, which would reload them.
    uint32_t* const bits = words_.data();
    SetDrawWidth(s.marker_width);
    // A row of a stamp in stores of four words (or two), the last overlapping the one before.
    auto put = [&](int which, ptrdiff_t anchor) __attribute__((always_inline)) {
        const uint32_t word = PixelWord(styles[which]->colour);
        const uint32_t words[4] = {word, word, word, word};
        uint32_t* const base = bits + anchor;
        for (const MarkerStamps::Row& row : m.rows[which]) {
            uint32_t* const at = base + row.at;
            const int n = row.length;
            if (n >= 4) {
                for (int i = 0; i + 4 < n; i += 4)
                    std::memcpy(at + i, words, sizeof words);
                std::memcpy(at + n - 4, words, sizeof words);
            } else if (n >= 2) {
                std::memcpy(at, words, 2 * sizeof word);
                std::memcpy(at + n - 2, words, 2 * sizeof word);
            } else {
                *at = word;
            }
        }
    };
    if (one_style) {
        uint8_t drawn[256] = {};  // by name
        int32_t anchors[257];
        int n = 0;
        for (const uint8_t k : s.markers) {
            if (!(m.stamped[0] && t->stampable[k])) {
                Circle(s.x[k], s.y[k], s.marker.radius, s.marker.colour);
                continue;
            }
            t->used[k] = 1;
            const uint8_t name = t->name[k];
            anchors[n] = t->offset[k];
            n += drawn[name] == 0;
            drawn[name] = 1;
        }
        for (int i = 0; i < n; ++i)
            put(0, anchors[i]);
        return;
    }
    for (const uint8_t k : s.markers) {
        const int which = s.Highlighted(k) ? 1 : 0;
        if (m.stamped[which] && t->stampable[k]) {
            t->used[k] = 1;
            put(which, t->offset[k]);
        } else {
            Circle(s.x[k], s.y[k], styles[which]->radius, styles[which]->colour);
        }
    }
}

// Sides one surface pixel wide with both ends on whole pixels inside the picture are stored once
// each: the short ones from the table of their pixels, the longer ones walked. Every other side
// takes the single primitive's path.
void Raster::PutSides(const SectionStrokes& s, int slots, SlotTable* t) {
    SetDrawWidth(s.side_width);
    const bool walk = line_pen_ == whole_scale_;
    const bool wide = whole_scale_ > 1;
    if (walk && !wide && short_stride_ != width_) MakeShortLines();
    // A bit for each pair of names, the smaller first.
    if (side_pairs_.empty()) side_pairs_.resize(256 * 256 / 64);
    std::fill(side_pairs_.begin(), side_pairs_.end(), 0);
    const uint32_t word = PixelWord(s.side_colour);
    // Members in locals: the word stores below may alias anything, which would reload them.
    const uint8_t* const counts = short_counts_.data();
    const int32_t* const table = short_offsets_.data();
    uint32_t* const bits = words_.data();
    uint64_t* const pairs = side_pairs_.data();
    auto side = [&](int a, int b) __attribute__((always_inline)) {
        if (!(walk && t->thin[a] && t->thin[b])) {
            Line(s.x[a], s.y[a], s.x[b], s.y[b], s.side_colour);
            return;
        }
        t->used[a] = t->used[b] = 1;
        // A side's two ends by their names, whichever comes first (the walk is the same).
        const uint32_t na = t->name[a], nb = t->name[b];
        const uint32_t pair = std::min(na, nb) << 8 | std::max(na, nb);
        const uint64_t bit = uint64_t{1} << (pair & 63);
        if (pairs[pair >> 6] & bit) return;
        pairs[pair >> 6] |= bit;
        const int32_t dx = t->cell_x[b] - t->cell_x[a], dy = t->cell_y[b] - t->cell_y[a];
        if (static_cast<uint32_t>(dx + kShortReach) > 2 * kShortReach ||
            static_cast<uint32_t>(dy + kShortReach) > 2 * kShortReach) {
            if (wide) {
                PutInsideWideLine(t->at_x[a], t->at_y[a], t->at_x[b], t->at_y[b], word);
            } else {
                PutInsideLine(t->at_x[a], t->at_y[a], t->at_x[b], t->at_y[b], word);
            }
            return;
        }
        const int l = (dy + kShortReach) * kShortSide + dx + kShortReach;
        uint32_t* const base = bits + t->offset[a];
        if (wide) {
            if (wide_counts_[static_cast<size_t>(l)] == 0) MakeWideLine(l);
            const int32_t* const at = wide_offsets_.data() + wide_first_[static_cast<size_t>(l)];
            for (int p = 0, n = wide_counts_[static_cast<size_t>(l)]; p < n; ++p)
                base[at[p]] = word;
            return;
        }
        // A fixed number of stores, the table's entries padded with their last pixel: the
        // plan view's sides are nearly all 8 pixels or shorter.
        const int32_t* const at = table + static_cast<ptrdiff_t>(l) * kShortMaxPixels;
        if (counts[l] <= 8) {
#pragma GCC unroll 8
            for (int p = 0; p < 8; ++p)
                base[at[p]] = word;
        } else {
#pragma GCC unroll 16
            for (int p = 0; p < kShortMaxPixels; ++p)
                base[at[p]] = word;
        }
    };
    for (const ElementRec& tri : s.triangles) {
        // A triangle has an outline when its three corners name slots.
        if (tri.p1 < 0 || tri.p2 < 0 || tri.p3 < 0 || tri.p1 >= slots || tri.p2 >= slots ||
            tri.p3 >= slots) {
            continue;
        }
        side(tri.p1, tri.p2);
        side(tri.p2, tri.p3);
        side(tri.p3, tri.p1);
    }
}

// The box of the slots drawn through here, with the stamps' reach around them.
void Raster::InkSlots(const SlotTable& t, int slots, int64_t reach) {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int k = 0; k < slots; ++k) {
        const bool u = t.used[k] != 0;
        x0 = std::min(x0, u ? t.at_x[k] : INT32_MAX);
        y0 = std::min(y0, u ? t.at_y[k] : INT32_MAX);
        x1 = std::max(x1, u ? t.at_x[k] : INT32_MIN);
        y1 = std::max(y1, u ? t.at_y[k] : INT32_MIN);
    }
    if (x0 <= x1)
        Inked(int64_t{x0} - reach, int64_t{y0} - reach, int64_t{x1} + reach, int64_t{y1} + reach);
}

// A whole number of device pixels per surface pixel: markers centred on whole pixels are
// stamps, and sides one surface pixel wide whose ends lie on whole pixels inside the picture
// (their pen's tip too) are walked without clipping. Everything else takes the single
// primitive's path, so the pixels are the same either way. Pictures too large for 32-bit
// offsets, and other densities, take the single primitives' path throughout.
void Raster::DrawSection(const SectionStrokes& s) {
    if (s.markers.empty() && s.triangles.empty()) return;
    if (whole_scale_ == 0 || words_.empty() || int64_t{width_} * height_ > INT32_MAX) {
        DrawSectionCallByCall(s, *this);
        return;
    }
    const int slots = std::clamp(s.numslots, 0, 256);
    static const MarkerStamps kNoMarkers{};
    const MarkerStamps& stamps = s.markers.empty() ? kNoMarkers : TakeMarkerStamps(s);
    // At scales above 1 a side's pen, `scale` pixels wide, reaches past its ends.
    int64_t margin = 0;
    if (whole_scale_ > 1 && !s.triangles.empty() && std::max<int>(1, s.side_width) == 1) {
        if (wide_stride_ != width_ || wide_scale_ != whole_scale_) StartWideLines();
        margin = wide_reach_;
    }
    SlotTable table;
    PlaceSlots(s, slots, stamps.reach, margin, &table);
    NameSlots(slots, &table);
    if (!s.markers.empty()) PutMarkers(s, stamps, &table);
    if (!s.triangles.empty()) PutSides(s, slots, &table);
    InkSlots(table, slots, std::max(stamps.reach, margin));
}

}  // namespace ostrane
