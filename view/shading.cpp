#include "view/shading.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/mesh_problems.h"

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

int ElementsInUse(const SectionRec& sec) {
    return std::clamp(sec.numelements, 0, kMaxElements);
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

Colour ColourRamp::At(double value) const {
    constexpr int kLast = static_cast<int>(std::size(kRampStops)) - 1;
    double t = 0;
    if (high > low) t = std::clamp((value - low) / (high - low), 0.0, 1.0);
    if (std::isnan(t)) t = 0;
    const double place = t * kLast;
    const int stop = std::min(static_cast<int>(place), kLast - 1);
    return Mix(kRampStops[stop], kRampStops[stop + 1], place - stop);
}

std::optional<double> ShadingValue(const SectionRec& sec, int element, Shading shading) {
    if (shading == Shading::None || !ElementDrawable(sec, element)) return std::nullopt;
    const ElementRec& el = sec.elements[element];
    return shading == Shading::Heights ? MeanHeight(sec, el) : GradePercent(sec, el);
}

std::optional<ColourRamp> ShadingRamp(const Airfield& field, int secnum, Shading shading) {
    int first = secnum, last = secnum;
    if (secnum < 0) {
        first = 0;
        last = std::clamp(field.numsections, 0, kMaxSections) - 1;
    } else if (secnum >= kMaxSections) {
        return std::nullopt;
    }
    std::optional<ColourRamp> ramp;
    for (int s = first; s <= last; ++s) {
        const SectionRec& sec = field.sections[s];
        for (int e = 0; e < ElementsInUse(sec); ++e) {
            const std::optional<double> value = ShadingValue(sec, e, shading);
            if (!value) continue;
            double low = *value, high = *value;
            if (shading == Shading::Heights) {
                const ElementRec& el = sec.elements[e];
                for (const int16_t c : {el.p1, el.p2, el.p3}) {
                    low = std::min<double>(low, sec.points[c].z);
                    high = std::max<double>(high, sec.points[c].z);
                }
            } else {
                low = 0;
            }
            if (!ramp) ramp = ColourRamp{low, high};
            ramp->low = std::min(ramp->low, low);
            ramp->high = std::max(ramp->high, high);
        }
    }
    return ramp;
}

}  // namespace ostrane
