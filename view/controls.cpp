#include "controls.h"

#include <cmath>

namespace ostrane {

void SurfaceControl::DrawSection(const SectionStrokes& s) {
    if (!s.markers.empty()) {
        SetDrawWidth(s.marker_width);
        for (const uint8_t k : s.markers) {
            const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
            Circle(s.x[k], s.y[k], style.radius, style.colour);
        }
    }
    if (!s.triangles.empty()) {
        SetDrawWidth(s.side_width);
        for (const ElementRec& t : s.triangles) {
            const int16_t corners[3] = {t.p1, t.p2, t.p3};
            bool named = true;
            for (const int16_t c : corners)
                named = named && c >= 0 && c < s.numslots;
            if (!named) continue;
            for (int i = 0; i < 3; ++i) {
                const int a = corners[i], b = corners[(i + 1) % 3];
                if (std::isnan(s.x[a]) || std::isnan(s.y[a]) || std::isnan(s.x[b]) ||
                    std::isnan(s.y[b])) {
                    continue;
                }
                Line(s.x[a], s.y[a], s.x[b], s.y[b], s.side_colour);
            }
        }
    }
}

}  // namespace ostrane
