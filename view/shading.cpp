/*
 * Turns triangles into numbers and numbers into colours. ShadingRamp passes over the triangles of
 * one section or of all to find the ramp's two ends; ColourRamp::At then places a value between
 * them and mixes the two stops around it. ShadingValue answers for a single triangle what that
 * pass works out for many, so a change to the rules of one has to be made in the other too.
 */
#include "view/shading.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "model/mesh_problems.h"

namespace ostrane {

namespace {

// Null for an index that is negative or not below both numpoints and kMaxPoints, so callers must
// test the result before reading z.
const PointRec* Corner(const SectionRec& sec, int16_t index) {
    if (index < 0 || index >= std::min(sec.numpoints, kMaxPoints)) return nullptr;
    return &sec.points[index];
}

// The stops' red, green and blue as numbers, once.
struct StopChannels {
    // Channel k is byte k of the stop, lowest first: 0x8E782A gives 42, 120, 142.
    double c[std::size(kRampStops)][3];
    constexpr StopChannels() : c{} {
        for (size_t i = 0; i < std::size(kRampStops); ++i)
            for (int k = 0; k < 3; ++k)
                c[i][k] = static_cast<double>(kRampStops[i] >> (8 * k) & 0xFFu);
    }
};
constexpr StopChannels kStopChannels;

// Each channel mixed in a straight line from stop `stop` (t = 0) to the next (t = 1).
Colour Mix(int stop, double t) {
    const double* a = kStopChannels.c[stop];
    // The next stop is read even at t = 0, so `stop` may be at most the last but one.
    const double* b = kStopChannels.c[stop + 1];
    Colour out = 0;
    for (int k = 0; k < 3; ++k) {
        const double v = a[k] + (b[k] - a[k]) * t;
        out |= static_cast<Colour>(v + 0.5) << (8 * k);  // v >= 0: to the nearest, halves up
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
    // Summed in double, so large finite heights don't overflow a float; one bad z makes the mean
    // non-finite, which the single test below catches.
    const double mean = (double{a->z} + b->z + c->z) / 3;
    if (!std::isfinite(mean)) return std::nullopt;
    return mean;
}

Colour ColourRamp::At(double value) const {
    constexpr int kLast = static_cast<int>(std::size(kRampStops)) - 1;
    double place = 0;  // in stops from the first; no number stays at the first
    if (high > low) {
        // With ends 0 and 10, the value 5 gives t = 0.5 and place 2.5: halfway from stop 2 to stop
        // 3. A NaN fails t > 0 and lands on place 0.
        const double t = (value - low) / (high - low);
        place = t > 0 ? (t < 1 ? t * kLast : kLast) : 0;
    }
    // At the top place is 5 but stop is held at 4, so Mix gets t = 1 and reaches the last colour
    // without reading beyond it.
    const int stop = std::min(static_cast<int>(place), kLast - 1);
    return Mix(stop, place - stop);
}

std::optional<double> ShadingValue(const SectionRec& sec, int element, Shading shading) {
    if (shading == Shading::None || !ElementDrawable(sec, element)) return std::nullopt;
    const ElementRec& el = sec.elements[element];
    return shading == Shading::Heights ? MeanHeight(sec, el) : GradePercent(sec, el);
}

std::optional<ColourRamp> ShadingRamp(const Airfield& field, int secnum, Shading shading,
                                      std::span<double> values) {
    // Too small a span is ignored altogether. The full size is needed even for one section, as a
    // slot's position depends on the section's number.
    const bool keep = values.size() >= size_t{kMaxSections} * kMaxElements;
    if (shading == Shading::None) return std::nullopt;
    int first = secnum, last = secnum;
    if (secnum < 0) {
        first = 0;
        // With no sections last is -1, the loop below doesn't run and no ramp results.
        last = std::clamp(field.numsections, 0, kMaxSections) - 1;
    } else if (secnum >= kMaxSections) {
        return std::nullopt;
    }
    // One pass over every triangle: each value once, the ramp's ends as plain numbers.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int s = first; s <= last; ++s) {
        const SectionRec& sec = field.sections[s];
        double* kept = keep ? values.data() + static_cast<size_t>(s) * kMaxElements : nullptr;
        // Which points in use have a plan position, once for the section rather than at each
        // corner of each triangle (as ElementDrawable would).
        const int points = std::clamp(sec.numpoints, 0, kMaxPoints);
        bool placed[kMaxPoints];
        for (int k = 0; k < kMaxPoints; ++k)
            placed[k] =
                k < points && std::isfinite(sec.points[k].x) && std::isfinite(sec.points[k].y);
        auto drawable = [&](const ElementRec& el) {
            for (const int16_t c : {el.p1, el.p2, el.p3})
                if (c < 0 || c >= kMaxPoints || !placed[c]) return false;
            return true;
        };
        for (int e = 0; e < ElementsInUse(sec); ++e) {
            double value = std::numeric_limits<double>::quiet_NaN();
            if (drawable(sec.elements[e])) {
                const ElementRec& el = sec.elements[e];
                if (shading == Shading::Heights) {
                    const double a = sec.points[el.p1].z, b = sec.points[el.p2].z,
                                 c = sec.points[el.p3].z;
                    value = (a + b + c) / 3;
                    if (std::isfinite(value)) {
                        // The ends take the corners, not the mean: heights 0, 0 and 12 have mean 4
                        // but stretch the ramp to 12.
                        low = std::min({low, a, b, c});
                        high = std::max({high, a, b, c});
                    }
                } else if (const std::optional<double> grade = GradePercent(sec, el)) {
                    value = *grade;
                    // Set only once a grade turns up; until then low stays infinite and the final
                    // test reports no ramp.
                    low = 0;
                    high = std::max(high, value);
                }
                if (!std::isfinite(value)) value = std::numeric_limits<double>::quiet_NaN();
            }
            // Slots beyond the elements in use, and those of sections not visited, keep what the
            // caller had there.
            if (kept) kept[e] = value;
        }
    }
    if (!(low <= high)) return std::nullopt;
    return ColourRamp{low, high};
}

}  // namespace ostrane
