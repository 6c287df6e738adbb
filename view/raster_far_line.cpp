// The walk of a line whose ends lie beyond the 64-bit walk's reach, in GMP's exact integers:
// the one part of the raster core that needs them.
#include <gmpxx.h>

#include <utility>

#include "view/raster.h"

namespace ostrane {

namespace {
using U128 = unsigned __int128;
}  // namespace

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

}  // namespace ostrane
