#include "view/shading.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ostrane {

namespace {

const PointRec* Corner(const SectionRec& sec, int16_t index) {
    if (index < 0 || index >= std::min(sec.numpoints, kMaxPoints)) return nullptr;
    return &sec.points[index];
}

double Channel(Colour c, int shift) {
    return static_cast<double>(c >> shift & 0xFFu);
}

Colour Mix(Colour a, Colour b, double t) {
    Colour out = 0;
    for (int shift : {0, 8, 16}) {
        const double v = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
        out |= static_cast<Colour>(std::lround(v)) << shift;
    }
    return out;
}

}  // namespace

std::optional<double> MeanHeight(const SectionRec& sec, const ElementRec& el) {
    const PointRec* a = Corner(sec, el.p1);
    const PointRec* b = Corner(sec, el.p2);
    const PointRec* c = Corner(sec, el.p3);
    if (!a || !b || !c) return std::nullopt;
    const double mean = (double{a->z} + b->z + c->z) / 3;
    if (!std::isfinite(mean)) return std::nullopt;
    return mean;
}

std::optional<double> GradePercent(const SectionRec& sec, const ElementRec& el) {
    const PointRec* a = Corner(sec, el.p1);
    const PointRec* b = Corner(sec, el.p2);
    const PointRec* c = Corner(sec, el.p3);
    if (!a || !b || !c) return std::nullopt;
    const double ux = double{b->x} - a->x, uy = double{b->y} - a->y, uz = double{b->z} - a->z;
    const double vx = double{c->x} - a->x, vy = double{c->y} - a->y, vz = double{c->z} - a->z;
    // The plane's normal (nx, ny, nz); its gradient is (-nx / nz, -ny / nz).
    const double nx = uy * vz - uz * vy;
    const double ny = uz * vx - ux * vz;
    const double nz = ux * vy - uy * vx;
    if (nz == 0 || !std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz))
        return std::nullopt;
    const double grade = 100 * std::hypot(nx, ny) / std::fabs(nz);
    if (!std::isfinite(grade)) return std::nullopt;
    return grade;
}

Colour ColourRamp::At(double value) const {
    constexpr int kLast = static_cast<int>(std::size(kRampStops)) - 1;
    double t = 0.5;
    if (high > low) t = std::clamp((value - low) / (high - low), 0.0, 1.0);
    if (std::isnan(t)) t = 0.5;
    const double place = t * kLast;
    const int stop = std::min(static_cast<int>(place), kLast - 1);
    return Mix(kRampStops[stop], kRampStops[stop + 1], place - stop);
}

}  // namespace ostrane
