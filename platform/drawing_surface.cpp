#include "drawing_surface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace ostrane {

namespace {

constexpr Colour kBackColour = kPaleGreen;
// Markers whose outer edge reaches further than this many device pixels are rasterised row by
// row instead of through a cached stamp; the plan view's markers are far smaller.
constexpr double kMaxStampReach = 24.0;
// Ends further out than this (device pixels) are first cut back in floating point; closer ones
// go through the exact integer clipping.
constexpr double kExactLimit = 1099511627776.0;  // 2^40
constexpr size_t kMaxStamps = 64;

QRgb ToRgb(Colour colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

Colour FromRgb(QRgb rgb) {
    return static_cast<Colour>(qRed(rgb)) | static_cast<Colour>(qGreen(rgb)) << 8 |
           static_cast<Colour>(qBlue(rgb)) << 16;
}

// Mouse buttons and modifier keys as the editor's handlers number them.
int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int16_t ButtonsCode(Qt::MouseButtons buttons) {
    return static_cast<int16_t>((buttons & Qt::LeftButton ? 1 : 0) |
                                (buttons & Qt::RightButton ? 2 : 0) |
                                (buttons & Qt::MiddleButton ? 4 : 0));
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    return static_cast<int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) |
                                (modifiers & Qt::ControlModifier ? 2 : 0) |
                                (modifiers & Qt::AltModifier ? 4 : 0));
}

// The integers n with (n - centre)^2 <= r2, or < r2 when strict, as [*lo, *hi] (empty when
// *lo > *hi). The square root only gives the neighbourhood; the exact test decides the ends.
void IntervalAround(double centre, double r2, bool strict, double* lo, double* hi) {
    auto inside = [&](double n) {
        const double d = n - centre;
        return strict ? d * d < r2 : d * d <= r2;
    };
    if (r2 < 0 || (strict && r2 <= 0)) {
        *lo = 1;
        *hi = 0;
        return;
    }
    const double s = std::sqrt(r2);
    double a = std::ceil(centre - s), b = std::floor(centre + s);
    // A step or two at most; bounded, as for huge radii a step of 1 no longer changes a double.
    for (int i = 0; i < 4 && inside(a - 1); ++i)
        --a;
    for (int i = 0; i < 4 && a <= b && !inside(a); ++i)
        ++a;
    for (int i = 0; i < 4 && inside(b + 1); ++i)
        ++b;
    for (int i = 0; i < 4 && b >= a && !inside(b); ++i)
        --b;
    *lo = a;
    *hi = b;
}

// The pixels of one row of a ring: those whose centre lies between inner and outer (both
// included) from the ring's centre; dy is the row's distance from the centre. Returns the
// number of spans written, 0 to 2.
int RingRow(double outer, double inner, double cx, double dy, double spans[4]) {
    double lo, hi;
    IntervalAround(cx, outer * outer - dy * dy, false, &lo, &hi);
    if (lo > hi) return 0;
    double hole_lo = 1, hole_hi = 0;
    if (inner > 0) IntervalAround(cx, inner * inner - dy * dy, true, &hole_lo, &hole_hi);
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

// A line's pixels after clipping: `count` pixels from (x, y), each a step along the major axis
// and, when the error term overflows, one along the minor axis.
struct Run {
    int64_t x = 0, y = 0, count = 0;
    bool x_major = true;
    int minor_step = 0;
    int64_t err = 0, two_minor = 0, two_major = 1;
};

// Picks the line's major axis and orders its ends so that the walk goes up that axis, which
// gives the same pixels whichever end the line starts from. Returns the extents |dx|, |dy|.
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
bool WholeRun(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Run* run) {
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
    return true;
}

using Wide = __int128;

Wide CeilDiv(Wide num, Wide den) {
    return (num + den - 1) / den;
}

// Bresenham's line from (x0, y0) to (x1, y1), both ends included, cut to the rectangle
// [xmin, xmax] x [ymin, ymax]. Pixel k along the major axis lies floor((2 k m + M) / (2 M))
// steps along the minor axis (M, m the major and minor extents), so the first and last visible
// k follow in closed form and a clipped line has exactly the pixels of the whole line.
bool ClipRun(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t xmin, int64_t xmax,
             int64_t ymin, int64_t ymax, Run* run) {
    // Ends inside need no clipping, which is the common case.
    if (x0 >= xmin && x0 <= xmax && x1 >= xmin && x1 <= xmax && y0 >= ymin && y0 <= ymax &&
        y1 >= ymin && y1 <= ymax) {
        return WholeRun(x0, y0, x1, y1, run);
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
    int64_t low, high;
    if (step >= 0) {
        low = bmin - b0;
        high = bmax - b0;
    } else {
        low = b0 - bmax;
        high = b0 - bmin;
    }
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

// Cohen-Sutherland in floating point, for ends too far out for the exact clipping: each end
// outside is moved onto the edge it crosses, that coordinate set exactly, so lines along an
// axis stay exact however far their ends lie.
bool CutBack(double* x0, double* y0, double* x1, double* y1, double lo_x, double hi_x, double lo_y,
             double hi_y) {
    auto code = [&](double x, double y) {
        return (x < lo_x ? 1 : 0) | (x > hi_x ? 2 : 0) | (y < lo_y ? 4 : 0) | (y > hi_y ? 8 : 0);
    };
    int c0 = code(*x0, *y0), c1 = code(*x1, *y1);
    for (int i = 0; i < 8 && (c0 | c1) != 0; ++i) {
        if ((c0 & c1) != 0) return false;
        const int out = c0 != 0 ? c0 : c1;
        const double dx = *x1 - *x0, dy = *y1 - *y0;
        double x, y;
        if (out & 8) {
            x = *x0 + dx * ((hi_y - *y0) / dy);
            y = hi_y;
        } else if (out & 4) {
            x = *x0 + dx * ((lo_y - *y0) / dy);
            y = lo_y;
        } else if (out & 2) {
            y = *y0 + dy * ((hi_x - *x0) / dx);
            x = hi_x;
        } else {
            y = *y0 + dy * ((lo_x - *x0) / dx);
            x = lo_x;
        }
        if (out == c0) {
            *x0 = x;
            *y0 = y;
            c0 = code(x, y);
        } else {
            *x1 = x;
            *y1 = y;
            c1 = code(x, y);
        }
    }
    return (c0 | c1) == 0;
}

// floor() without the library call. Values beyond 2^62 either way, and NaN, are held at 2^62,
// far outside any picture, so that neither the conversion nor the arithmetic that follows it
// can overflow; the callers test such results against the picture and drop them.
int64_t Floor(double v) {
    constexpr double kHeld = 0x1p62;
    if (!(v > -kHeld)) v = -kHeld;
    if (v > kHeld) v = kHeld;
    const auto i = static_cast<int64_t>(v);
    return i - (static_cast<double>(i) > v ? 1 : 0);
}

bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

// A marker or pen tip as rows of pixel spans around an anchor pixel. The centre sits on the
// anchor pixel's centre or half a pixel right and down of it (phase 1), which is how a
// surface pixel's centre falls on a picture kept at twice the density.
struct DrawingSurface::Stamp {
    double outer, inner;
    int phase_x, phase_y;
    struct Span {
        int dy, x0, x1;
    };
    std::vector<Span> spans;
};

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(ToRgb(kBackColour)));
    setPalette(colours);
    setCursor(Qt::CrossCursor);
    // Moves without a button pass on too; the handlers ignore them when no drag is under way.
    setMouseTracking(true);
    FitPicture(true);
}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::Cls() {
    FitPicture(true);
    TakeBits();
    if (bits_) {
        inked_ |= TakeInk();
        const QRect area = inked_ & QRect(0, 0, width_px_, height_px_);
        const QRgb bg = ToRgb(kBackColour);
        for (int row = area.top(); row <= area.bottom(); ++row) {
            uint32_t* line = bits_ + row * stride_;
            std::fill(line + area.left(), line + area.right() + 1, bg);
        }
        dirty_ |= area;
    }
    inked_ = QRect();
    ScheduleRepaint();
}

void DrawingSurface::Inked(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    ink_x0_ = std::min(ink_x0_, x0);
    ink_y0_ = std::min(ink_y0_, y0);
    ink_x1_ = std::max(ink_x1_, x1);
    ink_y1_ = std::max(ink_y1_, y1);
}

QRect DrawingSurface::TakeInk() {
    if (ink_x0_ > ink_x1_) return QRect();
    const QRect box(QPoint(static_cast<int>(std::clamp<int64_t>(ink_x0_, -1, width_px_)),
                           static_cast<int>(std::clamp<int64_t>(ink_y0_, -1, height_px_))),
                    QPoint(static_cast<int>(std::clamp<int64_t>(ink_x1_, -1, width_px_)),
                           static_cast<int>(std::clamp<int64_t>(ink_y1_, -1, height_px_))));
    ink_x0_ = ink_y0_ = INT64_MAX;
    ink_x1_ = ink_y1_ = INT64_MIN;
    return box & QRect(0, 0, width_px_, height_px_);
}

void DrawingSurface::SetDrawWidth(int16_t width) {
    draw_width_ = width;
    line_pen_ = std::max(1, static_cast<int>(std::lround(std::max<int>(1, draw_width_) * dpr_)));
}

void DrawingSurface::Circle(float x, float y, float radius, Colour colour) {
    // Fast path: a whole-pixel centre at one device pixel per pixel, the stamp of the last
    // circle of this radius and pen, and the marker entirely inside the picture.
    if (dpr_ == 1.0 && bits_ && size() == fitted_for_ && radius == fast_radius_ &&
        draw_width_ == fast_width_ && fast_stamp_ && x == std::floor(x) && y == std::floor(y) &&
        x - fast_reach_ >= 0 && y - fast_reach_ >= 0 && x + fast_reach_ < width_px_ &&
        y + fast_reach_ < height_px_) {
        const auto ax = static_cast<int64_t>(x), ay = static_cast<int64_t>(y);
        const QRgb rgb = ToRgb(colour);
        uint32_t* const base = bits_ + ay * stride_ + ax;
        for (const Stamp::Span& span : fast_stamp_->spans) {
            uint32_t* line = base + span.dy * stride_;
            for (int i = span.x0; i <= span.x1; ++i)
                line[i] = rgb;
        }
        Inked(ax - fast_reach_, ay - fast_reach_, ax + fast_reach_, ay + fast_reach_);
        ScheduleRepaint();
        return;
    }
    if (!Finite(x, y, radius, 0) || radius < 0) return;
    FitPicture(false);
    if (!bits_) return;
    const double pen = std::max<int>(1, draw_width_) * dpr_;
    const double outer = radius * dpr_ + pen / 2, inner = radius * dpr_ - pen / 2;
    // The centre in device pixels, to the nearest half pixel.
    const double cx = (x + 0.5) * dpr_ - 0.5, cy = (y + 0.5) * dpr_ - 0.5;
    if (cx + outer < -1 || cy + outer < -1 || cx - outer > width_px_ || cy - outer > height_px_) {
        return;
    }
    const int64_t half_x = Floor(cx * 2 + 0.5), half_y = Floor(cy * 2 + 0.5);
    const int64_t ax = half_x >> 1, ay = half_y >> 1;
    const int phase_x = static_cast<int>(half_x & 1), phase_y = static_cast<int>(half_y & 1);
    const QRgb rgb = ToRgb(colour);
    if (outer > kMaxStampReach) {
        PutRing(outer, inner, ax + 0.5 * phase_x, ay + 0.5 * phase_y, rgb);
    } else {
        const Stamp& st = FindStamp(outer, inner, phase_x, phase_y);
        PutStamp(st, ax, ay, rgb);
        if (dpr_ == 1.0 && phase_x == 0 && phase_y == 0) {
            fast_radius_ = radius;
            fast_width_ = draw_width_;
            fast_reach_ = static_cast<int>(std::ceil(outer)) + 1;
            fast_stamp_ = &st;
        }
    }
    // The ink box is cut to the picture; a reach of 2^40 covers any picture and cannot overflow.
    const auto reach = static_cast<int64_t>(std::min(std::ceil(outer) + 1, 0x1p40));
    Inked(ax - reach, ay - reach, ax + reach, ay + reach);
    ScheduleRepaint();
}

namespace {

// The pixels of a run one pixel wide, all inside the picture. Without a branch on the error
// term: its outcome is as good as random for most slopes, and mispredicting it would cost more
// than the pixels themselves.
void PutThinRun(uint32_t* bits, ptrdiff_t stride, const Run& run, QRgb rgb) {
    const ptrdiff_t major_step = run.x_major ? 1 : stride;
    const ptrdiff_t minor_step = run.x_major ? run.minor_step * stride : run.minor_step;
    ptrdiff_t at = static_cast<ptrdiff_t>(run.y) * stride + static_cast<ptrdiff_t>(run.x);
    int64_t err = run.err;
    for (int64_t i = 0; i < run.count; ++i) {
        bits[at] = rgb;
        err += run.two_minor;
        const int64_t over = -static_cast<int64_t>(err >= run.two_major);
        err -= run.two_major & over;
        at += major_step + (minor_step & over);
    }
}

}  // namespace

// Thin lines wholly inside the picture, the common case, skip the clipping set-up; their pixels
// are the same either way, since a clipped line keeps exactly the pixels of the whole line.
void DrawingSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
    if (line_pen_ == 1 && dpr_ == 1.0 && bits_ && size() == fitted_for_) {
        const int64_t ax = Floor(double{x1} + 0.5), ay = Floor(double{y1} + 0.5);
        const int64_t bx = Floor(double{x2} + 0.5), by = Floor(double{y2} + 0.5);
        if (x1 > -1 && y1 > -1 && x2 > -1 && y2 > -1 && x1 < width_px_ && x2 < width_px_ &&
            y1 < height_px_ && y2 < height_px_ && ax >= 0 && ay >= 0 && bx >= 0 && by >= 0 &&
            ax < width_px_ && bx < width_px_ && ay < height_px_ && by < height_px_) {
            Run run;
            WholeRun(ax, ay, bx, by, &run);
            Inked(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
            PutThinRun(bits_, stride_, run, ToRgb(colour));
            ScheduleRepaint();
            return;
        }
    }
    if (!Finite(x1, y1, x2, y2)) return;
    FitPicture(false);
    if (!bits_) return;
    const int w = width_px_, h = height_px_;
    const int pen = line_pen_;
    // An even pen is centred between two pixels: its anchor is the pixel up and left of it.
    const double shift = pen % 2 == 0 ? 1.0 : 0.5;
    double ax = (x1 + 0.5) * dpr_ - shift, ay = (y1 + 0.5) * dpr_ - shift;
    double bx = (x2 + 0.5) * dpr_ - shift, by = (y2 + 0.5) * dpr_ - shift;
    if (std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)}) > kExactLimit) {
        const double room = kExactLimit / 2;
        if (!CutBack(&ax, &ay, &bx, &by, -room, w + room, -room, h + room)) return;
    }
    const int64_t margin = pen == 1 ? 0 : pen / 2 + 1;
    Run run;
    if (!ClipRun(Floor(ax + 0.5), Floor(ay + 0.5), Floor(bx + 0.5), Floor(by + 0.5), -margin,
                 w - 1 + margin, -margin, h - 1 + margin, &run)) {
        return;
    }
    {
        const int64_t ex = run.x + (run.x_major ? run.count : 0),
                      ey = run.y + (run.x_major ? 0 : run.count);
        const int64_t reach = margin + run.count + 1;
        if (run.x_major)
            Inked(run.x - margin - 1, run.y - reach, ex + margin + 1, run.y + reach);
        else
            Inked(run.x - reach, run.y - margin - 1, run.x + reach, ey + margin + 1);
    }
    const QRgb rgb = ToRgb(colour);
    if (pen == 1) {
        PutThinRun(bits_, stride_, run, rgb);
    } else {
        const int phase = pen % 2 == 0 ? 1 : 0;
        const Stamp& tip = FindStamp(pen / 2.0, 0, phase, phase);
        int64_t x = run.x, y = run.y, err = run.err;
        for (int64_t i = 0; i < run.count; ++i) {
            PutStamp(tip, x, y, rgb);
            (run.x_major ? x : y) += 1;
            err += run.two_minor;
            if (err >= run.two_major) {
                err -= run.two_major;
                (run.x_major ? y : x) += run.minor_step;
            }
        }
    }
    ScheduleRepaint();
}

float DrawingSurface::ScaleWidth() const {
    return static_cast<float>(width());
}

float DrawingSurface::ScaleHeight() const {
    return static_cast<float>(height());
}

bool DrawingSurface::Enabled() const {
    return isEnabled();
}

void DrawingSurface::SetEnabled(bool enabled) {
    setEnabled(enabled);
}

Colour DrawingSurface::Pixel(int x, int y) const {
    const double px = std::floor(x * dpr_), py = std::floor(y * dpr_);
    if (picture_.isNull() || px < 0 || py < 0 || px >= picture_.width() ||
        py >= picture_.height()) {
        return kBackColour;
    }
    return FromRgb(picture_.pixel(static_cast<int>(px), static_cast<int>(py)));
}

void DrawingSurface::FitPicture(bool requery) {
    // Every primitive asks; nearly always nothing has changed.
    if (!requery && size() == fitted_for_) return;
    if (requery) dpr_ = devicePixelRatioF();
    fitted_for_ = size();
    const QSize size(static_cast<int>(std::ceil(width() * dpr_)),
                     static_cast<int>(std::ceil(height() * dpr_)));
    if (picture_.size() == size && picture_.devicePixelRatio() == dpr_) return;
    QImage fresh;
    if (!size.isEmpty()) {
        fresh = QImage(size, QImage::Format_RGB32);
        fresh.setDevicePixelRatio(dpr_);
        fresh.fill(ToRgb(kBackColour));
        if (!picture_.isNull() && !fresh.isNull()) {
            QPainter painter(&fresh);
            painter.drawImage(QPointF(0, 0), picture_);
        }
    }
    picture_ = std::move(fresh);
    inked_ = dirty_ = QRect(QPoint(0, 0), size);
    TakeBits();
    SetDrawWidth(draw_width_);
}

// The picture's bits are written directly, so they are taken once whenever the picture is new
// or written by Qt; nothing else shares or detaches the picture meanwhile.
void DrawingSurface::TakeBits() {
    bits_ = picture_.isNull() ? nullptr : reinterpret_cast<uint32_t*>(picture_.bits());
    stride_ = picture_.bytesPerLine() / 4;
    width_px_ = picture_.width();
    height_px_ = picture_.height();
}

const DrawingSurface::Stamp& DrawingSurface::FindStamp(double outer, double inner, int phase_x,
                                                       int phase_y) {
    auto matches = [&](const Stamp& s) {
        return s.outer == outer && s.inner == inner && s.phase_x == phase_x && s.phase_y == phase_y;
    };
    if (last_stamp_ < stamps_.size() && matches(stamps_[last_stamp_])) {
        return stamps_[last_stamp_];
    }
    for (size_t i = 0; i < stamps_.size(); ++i) {
        if (matches(stamps_[i])) {
            last_stamp_ = i;
            return stamps_[i];
        }
    }
    if (stamps_.size() >= kMaxStamps) stamps_.clear();
    fast_stamp_ = nullptr;  // the vector may move
    Stamp stamp{outer, inner, phase_x, phase_y, {}};
    const double cx = 0.5 * phase_x, cy = 0.5 * phase_y;
    for (int dy = static_cast<int>(std::floor(cy - outer));
         dy <= static_cast<int>(std::ceil(cy + outer)); ++dy) {
        double spans[4];
        const int n = RingRow(outer, inner, cx, dy - cy, spans);
        for (int i = 0; i < n; ++i) {
            stamp.spans.push_back(
                {dy, static_cast<int>(spans[2 * i]), static_cast<int>(spans[2 * i + 1])});
        }
    }
    stamps_.push_back(std::move(stamp));
    last_stamp_ = stamps_.size() - 1;
    return stamps_.back();
}

void DrawingSurface::PutStamp(const Stamp& stamp, int64_t x, int64_t y, QRgb rgb) {
    const int64_t w = width_px_, h = height_px_;
    uint32_t* const bits = bits_;
    const ptrdiff_t stride = stride_;
    for (const Stamp::Span& span : stamp.spans) {
        const int64_t row = y + span.dy;
        if (row < 0 || row >= h) continue;
        const int64_t from = std::max<int64_t>(0, x + span.x0);
        const int64_t to = std::min<int64_t>(w - 1, x + span.x1);
        if (from > to) continue;
        uint32_t* line = bits + row * stride;
        std::fill(line + from, line + to + 1, rgb);
    }
}

void DrawingSurface::PutRing(double outer, double inner, double cx, double cy, QRgb rgb) {
    const int64_t w = width_px_, h = height_px_;
    uint32_t* const bits = bits_;
    const ptrdiff_t stride = stride_;
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(cy - outer)));
    const int64_t last = std::min<int64_t>(h - 1, static_cast<int64_t>(std::ceil(cy + outer)));
    for (int64_t row = first; row <= last; ++row) {
        double spans[4];
        const int n = RingRow(outer, inner, cx, static_cast<double>(row) - cy, spans);
        for (int i = 0; i < n; ++i) {
            const double from = std::max(0.0, spans[2 * i]);
            const double to = std::min(static_cast<double>(w - 1), spans[2 * i + 1]);
            if (from > to) continue;
            uint32_t* line = bits + row * stride;
            std::fill(line + static_cast<int64_t>(from), line + static_cast<int64_t>(to) + 1, rgb);
        }
    }
}

// The drawing may be thousands of primitives at once: ask for one repaint, not one each.
void DrawingSurface::ScheduleRepaint() {
    if (repaint_pending_) return;
    repaint_pending_ = true;
    // The box of what is drawn is known only when the drawing is done: the update goes out once
    // control returns to the event loop, before the paint it asks for.
    QMetaObject::invokeMethod(this, &DrawingSurface::RequestRepaint, Qt::QueuedConnection);
}

// Asks for a repaint of what changed since the last request: the area the last Cls cleared and
// everything drawn since. Drawing that follows schedules a request of its own.
void DrawingSurface::RequestRepaint() {
    repaint_pending_ = false;
    const QRect ink = TakeInk();
    inked_ |= ink;
    const QRect r = dirty_ | ink;
    dirty_ = QRect();
    if (r.isEmpty()) return;
    update(QRect(static_cast<int>(std::floor(r.x() / dpr_)),
                 static_cast<int>(std::floor(r.y() / dpr_)),
                 static_cast<int>(std::ceil(r.width() / dpr_)) + 2,
                 static_cast<int>(std::ceil(r.height() / dpr_)) + 2));
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    FitPicture(true);
    if (picture_.isNull()) return;
    const QRect area = event->rect();
    QPainter painter(this);
    painter.drawImage(
        QRectF(area), picture_,
        QRectF(area.x() * dpr_, area.y() * dpr_, area.width() * dpr_, area.height() * dpr_));
}

void DrawingSurface::resizeEvent(QResizeEvent* event) {
    FitPicture(true);
    QWidget::resizeEvent(event);
}

void DrawingSurface::showEvent(QShowEvent* event) {
    FitPicture(true);
    QWidget::showEvent(event);
}

void DrawingSurface::hideEvent(QHideEvent* event) {
    ReleaseButtons(Qt::NoButton);
    QWidget::hideEvent(event);
}

void DrawingSurface::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) ReleaseButtons(Qt::NoButton);
    QWidget::changeEvent(event);
}

bool DrawingSurface::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowBlocked:
            // A modal window took the mouse: the release will not come here.
            ReleaseButtons(Qt::NoButton);
            break;
        case QEvent::ScreenChangeInternal:
            FitPicture(true);
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled()) return;
    last_pos_ = event->position();
    last_modifiers_ = event->modifiers();
    ReleaseButtons(event->buttons());
    const Qt::MouseButton button = event->button();
    if (button == Qt::NoButton || (held_ & button)) return;
    held_ |= button;
    emit MouseDown(ButtonCode(button), ShiftCode(event->modifiers()),
                   static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
}

// Qt sends a double click in place of the second press; to the handlers it is a press.
void DrawingSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled()) return;
    last_pos_ = event->position();
    last_modifiers_ = event->modifiers();
    ReleaseButtons(event->buttons());
    emit MouseMove(ButtonsCode(held_), ShiftCode(event->modifiers()),
                   static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const Qt::MouseButton button = event->button();
    if (!(held_ & button)) return;
    last_pos_ = event->position();
    last_modifiers_ = event->modifiers();
    held_.setFlag(button, false);
    emit MouseUp(ButtonCode(button), ShiftCode(event->modifiers()),
                 static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
}

// A disabled surface takes no wheel, like no other mouse input. The angle follows the wheel
// itself, also where the desktop inverts scrolling; a turn across the wheel's axis is left to
// the window, which may scroll.
void DrawingSurface::wheelEvent(QWheelEvent* event) {
    const int angle = event->inverted() ? -event->angleDelta().y() : event->angleDelta().y();
    if (!isEnabled() || angle == 0) {
        event->ignore();
        return;
    }
    event->accept();
    emit MouseWheel(ShiftCode(event->modifiers()), angle, static_cast<float>(event->position().x()),
                    static_cast<float>(event->position().y()));
}

void DrawingSurface::leaveEvent(QEvent* event) {
    emit MouseLeave();
    QWidget::leaveEvent(event);
}

void DrawingSurface::ReleaseButtons(Qt::MouseButtons still_held) {
    for (auto gone = (held_ & ~still_held).toInt(); gone != 0; gone &= gone - 1) {
        const auto button = static_cast<Qt::MouseButton>(gone & (~gone + 1));
        held_.setFlag(button, false);
        emit MouseUp(ButtonCode(button), ShiftCode(last_modifiers_),
                     static_cast<float>(last_pos_.x()), static_cast<float>(last_pos_.y()));
    }
}

}  // namespace ostrane
