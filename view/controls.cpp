#include "controls.h"

namespace ostrane {

void SurfaceControl::DrawSection(const SectionStrokes& s) {
    if (!s.markers.empty()) {
        SetDrawWidth(s.marker_width);
        for (const uint8_t k : s.markers) {
            const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
            Circle(s.x[k], s.y[k], style.radius, style.colour);
        }
    }
    if (!s.sides.empty()) {
        SetDrawWidth(s.side_width);
        for (const SideSlots& side : s.sides) {
            Line(s.x[side.from], s.y[side.from], s.x[side.to], s.y[side.to], s.side_colour);
        }
    }
}

}  // namespace ostrane
