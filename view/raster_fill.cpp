#include "view/raster_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ostrane {

namespace {

using Wide = __int128;

// Device positions are held in units of 1/kSub of a device pixel.
constexpr int64_t kSub = 256;
constexpr double kFarthest = 1099511627776.0;  // 2^40 device pixels
// Corners within this many units of the origin (2^20 device pixels) keep every product of the
// edge rule within 64 bits; farther ones are worked out in 128.
constexpr int64_t kNear = int64_t{1} << 28;

// The nearest unit, halves away from zero.
bool Place(float x, double scale, int64_t& out) {
    const double device = (double{x} + 0.5) * scale - 0.5;
    if (!(std::fabs(device) <= kFarthest)) return false;  // no number fails too
    const double units = device * kSub;
    out = static_cast<int64_t>(units);  // toward zero; the rest is exact
    const double rest = units - static_cast<double>(out);
    out += int64_t{rest >= 0.5} - int64_t{rest <= -0.5};
    return true;
}

// Floor and ceiling of a / b for b > 0.
template <typename Int>
Int FloorDiv(Int a, Int b) {
    const Int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
template <typename Int>
Int CeilDiv(Int a, Int b) {
    const Int q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The corners turned so that the inside lies where, for each edge i from corner i to the next,
// E(p) = dx * (py - ay) - dy * (px - ax) is positive; E grows towards the inside along
// (-dy, dx). A point on an edge (E = 0) belongs to the triangle when the edge is a left one (the
// inside to its right, -dy > 0) or a top one (level, the inside below it, dx > 0): the two
// triangles on either side of an edge see it from opposite sides, so exactly one takes it.
struct Corners {
    int64_t x[3], y[3];
    int64_t Dx(int i) const { return x[kNext[i]] - x[i]; }
    int64_t Dy(int i) const { return y[kNext[i]] - y[i]; }
    static constexpr int kNext[3] = {1, 2, 0};
    bool Takes(int i) const { return Dy(i) < 0 || (Dy(i) == 0 && Dx(i) > 0); }
};

// The rows and columns of the picture the triangle's box covers, both ends included.
struct Box {
    int64_t row0, row1, col0, col1;
};

// A level edge bounds the rows alone: the inside lies below it (dx > 0) or above.
template <typename Int>
void LevelRows(const Corners& c, Box& b) {
    for (int i = 0; i < 3; ++i) {
        if (c.Dy(i) != 0) continue;
        const Int ay = c.y[i];
        if (c.Dx(i) > 0) {
            const Int first = c.Takes(i) ? CeilDiv<Int>(ay, kSub) : FloorDiv<Int>(ay, kSub) + 1;
            b.row0 = static_cast<int64_t>(std::max<Int>(b.row0, first));
        } else {
            const Int last = c.Takes(i) ? FloorDiv<Int>(ay, kSub) : CeilDiv<Int>(ay, kSub) - 1;
            b.row1 = static_cast<int64_t>(std::min<Int>(b.row1, last));
        }
    }
}

// floor(N(row) / k) for row = row0, row0 + 1, ..., with N growing by a fixed step a row and
// k > 0: a quotient and a remainder carried from row to row, without a division.
template <typename Int>
struct Walk {
    Int q, rem, dq, drem, k;
    void Start(Int n0, Int dn, Int divisor) {
        k = divisor;
        q = FloorDiv(n0, k);
        rem = n0 - q * k;
        dq = FloorDiv(dn, k);
        drem = dn - dq * k;
    }
    void Step() {
        q += dq;
        rem += drem;
        const bool carry = rem >= k;
        rem -= carry ? k : 0;
        q += carry;
    }
};

// Edge i's bound on the columns of rows `row` on, as a Walk: its first column inside when the
// inside lies to its right (-dy > 0), else its last. At column centre px * kSub of row centre
// py, E = k * px + m with k = -dy * kSub, m = dx * (py - ay) + dy * ax: the first column is
// floor((k - m - (takes ? 1 : 0)) / k), the last floor((m - (takes ? 0 : 1)) / -k).
template <typename Int>
[[gnu::always_inline]] inline Walk<Int> SideFrom(const Corners& c, int i, int64_t row,
                                                 bool& first) {
    const Int dx = c.Dx(i), dy = c.Dy(i);
    const Int k = -dy * kSub;
    const Int m = dx * (Int{row} * kSub - c.y[i]) + dy * c.x[i];
    const Int t = c.Takes(i) ? 1 : 0;
    first = k > 0;
    Walk<Int> walk;
    if (first) {
        walk.Start(k - m - t, -dx * kSub, k);
    } else {
        walk.Start(m - 1 + t, dx * kSub, -k);
    }
    return walk;
}

// The edge from corner a to corner b, either way round.
int EdgeOf(int a, int b) {
    return (a + 1) % 3 == b ? a : b;
}

// The box of the rows stored so far.
struct Stored {
    int64_t x0 = INT64_MAX, x1 = -1, y0 = -1, y1 = -1;
};

// `count` words from `p` on: four at a time, the last four ending at the run's end (they may
// take some words a second time), or one by one when there are fewer. The runs of a small
// triangle are a few words long, where a general fill spends more on its set-up than on the
// words.
inline void PutRun(uint32_t* p, int64_t count, const uint32_t (&four)[4]) {
    if (count < 4) {
        p[0] = four[0];
        if (count > 1) p[1] = four[0];
        if (count > 2) p[2] = four[0];
        return;
    }
    for (int64_t i = 0; i + 4 < count; i += 4)
        std::memcpy(p + i, four, sizeof four);
    std::memcpy(p + count - 4, four, sizeof four);
}

// The rows `from` to `to`, each from side f's column to side l's within the box's columns. The
// sides' state is kept in locals, so that the loop runs in registers; and it is inlined into its
// caller, as for a triangle a few rows high a call of its own costs about as much as the rows.
template <typename Int>
[[gnu::always_inline]] inline void PutRows(const PictureWords& picture, int64_t from, int64_t to,
                                           const Box& b, Walk<Int>& f, Walk<Int>& l, uint32_t word,
                                           Stored& stored) {
    Int fq = f.q, frem = f.rem;
    Int lq = l.q, lrem = l.rem;
    const Int fdq = f.dq, fdrem = f.drem, fk = f.k;
    const Int ldq = l.dq, ldrem = l.drem, lk = l.k;
    const Int col0 = b.col0, col1 = b.col1;
    const ptrdiff_t stride = picture.stride;
    uint32_t* line = picture.bits + from * stride;
    const uint32_t four[4] = {word, word, word, word};
    int64_t x0 = stored.x0, x1 = stored.x1, y0 = stored.y0, y1 = stored.y1;
    for (int64_t row = from; row <= to; ++row, line += stride) {
        const Int lo = std::max(col0, fq), hi = std::min(col1, lq);
        fq += fdq;
        frem += fdrem;
        const bool fcarry = frem >= fk;
        frem -= fcarry ? fk : 0;
        fq += fcarry;
        lq += ldq;
        lrem += ldrem;
        const bool lcarry = lrem >= lk;
        lrem -= lcarry ? lk : 0;
        lq += lcarry;
        if (lo > hi) continue;
        const auto first = static_cast<int64_t>(lo), last = static_cast<int64_t>(hi);
        PutRun(line + first, last - first + 1, four);
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = y0 < 0 ? row : y0;
        y1 = row;
    }
    stored = {x0, x1, y0, y1};
    f.q = fq;
    f.rem = frem;
    l.q = lq;
    l.rem = lrem;
}

// Row by row, the run between the two sides that bound it: the long one from the top corner to
// the bottom one, and on the other hand the upper short one down to the middle corner's row,
// the lower one after it. Each side's column is carried from row to row as a quotient and a
// remainder, without a division.
template <typename Int>
void WalkSides(const PictureWords& picture, const Corners& c, Box b, uint32_t word,
               PixelBox& filled) {
    LevelRows<Int>(c, b);
    if (b.row0 > b.row1) return;
    int top = 0, bottom = 0;
    for (int i = 1; i < 3; ++i) {
        if (c.y[i] < c.y[top]) top = i;
        if (c.y[i] >= c.y[bottom]) bottom = i;
    }
    if (top == bottom) bottom = (top + 1) % 3;  // cannot happen with area, but stay sound
    const int middle = 3 - top - bottom;
    const int along = EdgeOf(top, bottom), upper = EdgeOf(top, middle);
    const int lower = EdgeOf(middle, bottom);
    // Rows whose centres lie at or above the middle corner take the upper side; at its height
    // both sides meet there and agree. A level short side bounds the rows alone. The long side
    // goes on from one part to the next.
    const int64_t split =
        static_cast<int64_t>(std::clamp<Int>(FloorDiv<Int>(c.y[middle], kSub), b.row0 - 1, b.row1));
    const int64_t first_rows_end = c.Dy(upper) == 0   ? b.row0 - 1
                                   : c.Dy(lower) == 0 ? b.row1
                                                      : split;
    Stored stored;
    bool along_first = false, other_first = false;
    Walk<Int> a = SideFrom<Int>(c, along, b.row0, along_first);
    if (b.row0 <= first_rows_end) {
        Walk<Int> o = SideFrom<Int>(c, upper, b.row0, other_first);
        PutRows<Int>(picture, b.row0, first_rows_end, b, along_first ? a : o, along_first ? o : a,
                     word, stored);
    }
    if (first_rows_end < b.row1) {
        Walk<Int> o = SideFrom<Int>(c, lower, first_rows_end + 1, other_first);
        PutRows<Int>(picture, first_rows_end + 1, b.row1, b, along_first ? a : o,
                     along_first ? o : a, word, stored);
    }
    if (stored.y0 >= 0) {
        filled = {static_cast<int>(stored.x0), static_cast<int>(stored.y0),
                  static_cast<int>(stored.x1), static_cast<int>(stored.y1)};
    }
}

// The corners of the triangle at (x0, y0), (x1, y1), (x2, y2) in units; false when one is no
// finite number or lies too far out.
bool PlaceCorners(const PictureWords& picture, float x0, float y0, float x1, float y1, float x2,
                  float y2, Corners& c) {
    const double s = picture.scale;
    // Every corner placed, then one test: cheaper than a branch after each.
    const bool placed = Place(x0, s, c.x[0]) & Place(y0, s, c.y[0]) & Place(x1, s, c.x[1]) &
                        Place(y1, s, c.y[1]) & Place(x2, s, c.x[2]) & Place(y2, s, c.y[2]);
    return placed;
}

PixelBox FillPlaced(const PictureWords& picture, Corners c, uint32_t word) {
    PixelBox filled;
    const int64_t top = std::min({c.y[0], c.y[1], c.y[2]});
    const int64_t bottom = std::max({c.y[0], c.y[1], c.y[2]});
    const int64_t left = std::min({c.x[0], c.x[1], c.x[2]});
    const int64_t right = std::max({c.x[0], c.x[1], c.x[2]});
    const bool near = std::max({-top, bottom, -left, right}) < kNear;
    // Twice the signed area; within 64 bits for corners near the origin.
    const Wide area = near ? Wide{c.Dx(0) * (c.y[2] - c.y[0]) - c.Dy(0) * (c.x[2] - c.x[0])}
                           : Wide{c.Dx(0)} * (c.y[2] - c.y[0]) - Wide{c.Dy(0)} * (c.x[2] - c.x[0]);
    if (area == 0) return filled;
    if (area < 0) {
        std::swap(c.x[1], c.x[2]);
        std::swap(c.y[1], c.y[2]);
    }
    const Box box{std::max<int64_t>(0, CeilDiv(top, kSub)),
                  std::min<int64_t>(picture.height - 1, FloorDiv(bottom, kSub)),
                  std::max<int64_t>(0, CeilDiv(left, kSub)),
                  std::min<int64_t>(picture.width - 1, FloorDiv(right, kSub))};
    if (box.row0 > box.row1 || box.col0 > box.col1) return filled;
    if (near) {
        WalkSides<int64_t>(picture, c, box, word, filled);
    } else {
        WalkSides<Wide>(picture, c, box, word, filled);
    }
    return filled;
}

// A number for the corners as a set, whatever their order: the sum of a number for each.
uint64_t HashOf(const Corners& c) {
    uint64_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        uint64_t h =
            (static_cast<uint64_t>(c.x[i]) * 0x9E3779B97F4A7C15u) ^ static_cast<uint64_t>(c.y[i]);
        h *= 0xBF58476D1CE4E5B9u;
        sum += h ^ (h >> 31);
    }
    return sum ^ (sum >> 29);
}

// Whether every corner of `a` is one of `b`'s: then the two are the same triangle, or `a` has
// no area (two of its corners at one place) and fills nothing.
bool CornersWithin(const Corners& a, const Corners& b) {
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (int j = 0; j < 3; ++j)
            found |= a.x[i] == b.x[j] && a.y[i] == b.y[j];
        if (!found) return false;
    }
    return true;
}

}  // namespace

PixelBox FillTriangle(const PictureWords& picture, float x0, float y0, float x1, float y1, float x2,
                      float y2, uint32_t word) {
    Corners c;
    if (!PlaceCorners(picture, x0, y0, x1, y1, x2, y2, c)) return {};
    return FillPlaced(picture, c, word);
}

void Raster::FillTriangles(std::span<const FilledTriangle> triangles) {
    const PictureWords picture{Bits(), width_, height_, Stride(), scale_};
    // A triangle with the same corners as a later one of the batch, in any order, has the very
    // same pixels, and the later one stores over every one of them whatever the triangles
    // between did: it is left out. A surface seen from both sides has its triangles twice, one
    // of each face at the same corners, so this halves the work there.
    thread_local std::vector<Corners> placed;
    thread_local std::vector<uint64_t> hashes;
    thread_local std::vector<uint8_t> fill;
    thread_local std::vector<uint32_t> table;  // 1 + a triangle's index, 0 where free
    const size_t n = triangles.size();
    placed.resize(n);
    hashes.resize(n);
    fill.assign(n, 0);
    // Mostly free, so that a triangle seldom meets another's slot.
    size_t slots = 64;
    while (slots < 8 * n)
        slots *= 2;
    table.assign(slots, 0);
    for (size_t i = n; i-- > 0;) {
        const FilledTriangle& t = triangles[i];
        Corners& c = placed[i];
        if (!PlaceCorners(picture, t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, c)) continue;
        const uint64_t hash = HashOf(c);
        hashes[i] = hash;
        size_t at = hash & (slots - 1);
        bool covered = false;
        for (; table[at] != 0; at = (at + 1) & (slots - 1)) {
            const size_t later = table[at] - 1;
            if (hashes[later] == hash && CornersWithin(c, placed[later])) {
                covered = true;
                break;
            }
        }
        if (covered) continue;
        table[at] = static_cast<uint32_t>(i + 1);
        fill[i] = 1;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!fill[i]) continue;
        const PixelBox box = FillPlaced(picture, placed[i], PixelWord(triangles[i].colour));
        if (!box.Empty()) Inked(box.x0, box.y0, box.x1, box.y1);
    }
}

}  // namespace ostrane
