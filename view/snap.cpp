/*
 * Finds where a dragged point may settle: GridSpacing derives from the zoom a spacing that
 * SnapToGrid can round world coordinates to, while SnapTarget measures in surface pixels to find
 * an existing point.
 */
#include "view/snap.h"

#include <algorithm>
#include <cmath>

namespace ostrane {

double GridSpacing(const ViewFrame& frame) {
    // World units across one pixel; a view without a width has no grid worth drawing.
    const double unit = std::fabs(static_cast<double>(frame.zoom)) / (double{frame.scalewidth} / 2);
    // The logarithm and the loop below need a positive, finite unit.
    if (!(unit > 0) || !std::isfinite(unit)) return 1;
    const double least = unit * kMinGridPixels;
    // Zoom 3000 over a width of 600 gives unit 10 and least 160; decade is 100, and 200 is
    // returned.
    double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (const double step : {1.0, 2.0, 5.0}) {
            if (step * decade >= least) return step * decade;
        }
        // Reached when least exceeds five decades: 700 fails at 500 and takes 1000.
        decade *= 10;
    }
}

WorldXY SnapToGrid(float wx, float wy, double spacing) {
    const auto snap = [spacing](float v) {
        if (!std::isfinite(v)) return v;
        return static_cast<float>(std::nearbyint(double{v} / spacing) * spacing);
    };
    return {snap(wx), snap(wy)};
}

std::optional<int> SnapTarget(const SectionRec& sec, const ViewFrame& frame, float sx, float sy,
                              const PointSelection& moving) {
    std::optional<int> best;
    double best_distance = kSnapPixels;
    const int n = std::clamp<int32_t>(sec.numpoints, 0, kMaxPoints);
    for (int k = 0; k < n; ++k) {
        if (moving.Contains(k)) continue;
        const auto at = WorldToSurface(sec.points[k].x, sec.points[k].y, frame);
        if (!at) continue;
        const double d = std::hypot(double{at->x} - sx, double{at->y} - sy);
        // A first candidate may lie at exactly kSnapPixels; after that only a strictly nearer one
        // wins, so ties keep the lowest index.
        if (d <= best_distance && (!best || d < best_distance)) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace ostrane
