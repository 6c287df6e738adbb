#include "raster.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <optional>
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
        for (int row = area.y0; row <= area.y1; ++row) {
            uint32_t* line = words_.data() + static_cast<ptrdiff_t>(row) * width_;
            std::fill(line + area.x0, line + area.x1 + 1, background_);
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
    Run run;
    if (!ClipRun(static_cast<int64_t>(ax), static_cast<int64_t>(ay), static_cast<int64_t>(bx),
                 static_cast<int64_t>(by), -margin, width_ - 1 + margin, -margin,
                 height_ - 1 + margin, &run)) {
        return;
    }
    PutRun(run, pen, word);
}

// The walk of a line with an end beyond the 64-bit walk's reach, in exact integers: only the
// steps along the major axis that fall inside the picture (and the pen's margin) are taken, so
// the cost is that of the picture's size, however far out the ends lie.
void Raster::PutFarLine(double ax, double ay, double bx, double by, int pen, uint32_t word) {
    mpz_class x0(ax), y0(ay), x1(bx), y1(by);
    const mpz_class adx = abs(x1 - x0), ady = abs(y1 - y0);
    const bool x_major = adx >= ady;
    if (x_major ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const mpz_class& a0 = x_major ? x0 : y0;
    const mpz_class& b0 = x_major ? y0 : x0;
    const mpz_class& b1 = x_major ? y1 : x1;
    const mpz_class major = x_major ? adx : ady, minor = x_major ? ady : adx;
    if (major == 0) return;  // a single pixel, far outside
    const int step = sgn(mpz_class(b1 - b0));
    const int64_t margin = pen == 1 ? 0 : pen / 2 + 1;
    const int64_t amin = -margin, amax = (x_major ? width_ : height_) - 1 + margin;
    const int64_t bmin = -margin, bmax = (x_major ? height_ : width_) - 1 + margin;

    // The first visible step k = a - a0 and the walk's state there.
    mpz_class a = a0 > amin ? a0 : mpz_class(static_cast<long>(amin));
    const mpz_class a_end = a0 + major;
    if (a > amax || a_end < amin) return;
    const mpz_class two_major = 2 * major, two_minor = 2 * minor;
    const mpz_class num = two_minor * (a - a0) + major;
    mpz_class offset, err;
    mpz_fdiv_qr(offset.get_mpz_t(), err.get_mpz_t(), num.get_mpz_t(), two_major.get_mpz_t());
    mpz_class b = b0 + step * offset;

    const Stamp* tip =
        pen == 1 ? nullptr : &FindStamp(U128(pen) * U128(pen), 0, pen % 2 == 0, pen % 2 == 0);
    for (auto ai = static_cast<int64_t>(a.get_si()); ai <= amax && a <= a_end; ++ai, ++a) {
        if (step > 0 && b > bmax) break;
        if (step < 0 && b < bmin) break;
        if (b >= bmin && b <= bmax) {
            const auto bi = static_cast<int64_t>(b.get_si());
            const int64_t px = x_major ? ai : bi, py = x_major ? bi : ai;
            if (tip) {
                PutStamp(*tip, px, py, word);
            } else if (px >= 0 && py >= 0 && px < width_ && py < height_) {
                words_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)] = word;
            }
            Inked(px - margin, py - margin, px + margin, py + margin);
        }
        err += two_minor;
        if (err >= two_major) {
            err -= two_major;
            b += step;
        }
    }
}

void Raster::DrawSection(const SectionStrokes& s) {
    if (s.markers.empty() && s.sides.empty()) return;
    if (scale_ != 1.0 || words_.empty()) {
        if (!s.markers.empty()) {
            SetDrawWidth(s.marker_width);
            for (const uint8_t k : s.markers) {
                const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
                Circle(s.x[k], s.y[k], style.radius, style.colour);
            }
        }
        if (!s.sides.empty()) {
            SetDrawWidth(s.side_width);
            for (const SideSlots& side : s.sides)
                Line(s.x[side.from], s.y[side.from], s.x[side.to], s.y[side.to], s.side_colour);
        }
        return;
    }
    // One device pixel per surface pixel: markers centred on whole pixels are stamps, and thin
    // sides whose ends lie on whole pixels inside the picture are walked without clipping.
    // Everything else takes the single primitive's path, so the pixels are the same either way.
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    auto whole_inside = [](float v, int64_t lo, int64_t hi, int64_t* out) {
        if (!(v >= static_cast<float>(lo) && v <= static_cast<float>(hi))) return false;
        *out = static_cast<int64_t>(v);
        return static_cast<float>(*out) == v;
    };
    if (!s.markers.empty()) {
        SetDrawWidth(s.marker_width);
        // Copies: drawing a marker through the general path may renew the kept stamps.
        Stamp stamps[2];
        bool stamped[2] = {false, false};
        const MarkerStyle* styles[2] = {&s.marker, &s.highlight};
        for (int i = 0; i < 2; ++i) {
            const auto ring = RingOf(0, 0, styles[i]->radius, 1.0, draw_width_);
            if (ring && ReachOf(ring->hi4) <= kMaxStampReach) {
                stamps[i] = FindStamp(ring->hi4, ring->lo4, 0, 0);
                stamped[i] = true;
            }
        }
        for (const uint8_t k : s.markers) {
            const int which = k == s.highlighted ? 1 : 0;
            const Stamp* stamp = &stamps[which];
            int64_t cx = 0, cy = 0;
            if (stamped[which] &&
                whole_inside(s.x[k], stamp->reach, width_ - 1 - stamp->reach, &cx) &&
                whole_inside(s.y[k], stamp->reach, height_ - 1 - stamp->reach, &cy)) {
                const uint32_t word = PixelWord(styles[which]->colour);
                uint32_t* const base = words_.data() + cy * width_ + cx;
                for (const Stamp::Span& span : stamp->spans) {
                    uint32_t* line = base + static_cast<ptrdiff_t>(span.dy) * width_;
                    for (int i = span.x0; i <= span.x1; ++i)
                        line[i] = word;
                }
                x0 = std::min(x0, cx - stamp->reach);
                y0 = std::min(y0, cy - stamp->reach);
                x1 = std::max(x1, cx + stamp->reach);
                y1 = std::max(y1, cy + stamp->reach);
            } else {
                Circle(s.x[k], s.y[k], styles[which]->radius, styles[which]->colour);
            }
        }
    }
    if (!s.sides.empty()) {
        SetDrawWidth(s.side_width);
        const uint32_t word = PixelWord(s.side_colour);
        for (const SideSlots& side : s.sides) {
            const float fx = s.x[side.from], fy = s.y[side.from];
            const float tx = s.x[side.to], ty = s.y[side.to];
            int64_t ax, ay, bx, by;
            if (line_pen_ == 1 && whole_inside(fx, 0, width_ - 1, &ax) &&
                whole_inside(fy, 0, height_ - 1, &ay) && whole_inside(tx, 0, width_ - 1, &bx) &&
                whole_inside(ty, 0, height_ - 1, &by)) {
                Run run;
                WholeRun(ax, ay, bx, by, &run);
                PutThinRun(words_.data(), width_, run, word);
                x0 = std::min({x0, ax, bx});
                y0 = std::min({y0, ay, by});
                x1 = std::max({x1, ax, bx});
                y1 = std::max({y1, ay, by});
            } else {
                Line(fx, fy, tx, ty, s.side_colour);
            }
        }
    }
    if (x0 <= x1) Inked(x0, y0, x1, y1);
}

}  // namespace ostrane
