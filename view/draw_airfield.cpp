#include "draw_airfield.h"

#include <algorithm>

#include "numbers.h"
#include "transform.h"

namespace ostrane {

namespace {

// Transforms one plan point, reading the surface's size anew as every transform does.
std::optional<SurfacePoint> ToSurface(const PointRec& p, const EditorState& st,
                                      SurfaceControl& surface) {
    return WorldToSurface(p.x, p.y, st.zoom, st.xorigin, st.yorigin, surface.ScaleWidth(),
                          surface.ScaleHeight());
}

void DrawMarker(const PointRec& p, const EditorState& st, SurfaceControl& surface, bool selected) {
    auto at = ToSurface(p, st, surface);
    surface.SetDrawWidth(3);
    if (!at) return;
    if (selected) {
        surface.Circle(at->x, at->y, 2, kBlue);
    } else {
        surface.Circle(at->x, at->y, 1, kRed);
    }
}

// The three sides of a triangle. A corner outside the section's 256 point slots names no point,
// and such a triangle has no outline; a side with an end that cannot be drawn is left out.
void DrawOutline(const SectionRec& sec, const ElementRec& el, const EditorState& st,
                 SurfaceControl& surface) {
    const int16_t corners[3] = {el.p1, el.p2, el.p3};
    if (std::any_of(std::begin(corners), std::end(corners),
                    [](int16_t c) { return c < 0 || c >= kMaxPoints; })) {
        return;
    }
    std::optional<SurfacePoint> ends[3];
    for (int i = 0; i < 3; ++i)
        ends[i] = ToSurface(sec.points[corners[i]], st, surface);
    surface.SetDrawWidth(1);
    for (int i = 0; i < 3; ++i) {
        const auto& a = ends[i];
        const auto& b = ends[(i + 1) % 3];
        if (a && b) surface.Line(a->x, a->y, b->x, b->y, kBlack);
    }
}

int InUse(int32_t count, int capacity) {
    return std::clamp<int32_t>(count, 0, capacity);
}

void DrawAllSections(const Airfield& af, const EditorState& st, PlanViewControls& c) {
    SurfaceControl& surface = c.Surface();
    c.PointsGrid().SetRows(1);
    c.ElementsGrid().SetRows(1);
    for (int s = 0; s < InUse(af.numsections, kMaxSections); ++s) {
        const SectionRec& sec = af.sections[s];
        if (c.ShowPoints()) {
            for (int k = 0; k < InUse(sec.numpoints, kMaxPoints); ++k) {
                DrawMarker(sec.points[k], st, surface, false);
            }
        }
        for (int e = 0; e < InUse(sec.numelements, kMaxElements); ++e) {
            DrawOutline(sec, sec.elements[e], st, surface);
        }
    }
}

void DrawSection(const SectionRec& sec, const EditorState& st, PlanViewControls& c) {
    SurfaceControl& surface = c.Surface();
    GridControl& points = c.PointsGrid();
    GridControl& elements = c.ElementsGrid();

    c.SetTextureText(sec.texture);
    const int np = InUse(sec.numpoints, kMaxPoints);
    c.SetPointsText(FormatInt(sec.numpoints).view());
    points.SetRows(np + 1);
    for (int r = 1; r <= np; ++r) {
        const PointRec& p = sec.points[r - 1];
        points.SetTextMatrix(r, 0, FormatInt(r - 1).view());
        points.SetTextMatrix(r, 1, FormatFloat(p.x).view());
        points.SetTextMatrix(r, 2, FormatFloat(p.y).view());
        points.SetTextMatrix(r, 3, FormatMapValue(p.u).view());
        points.SetTextMatrix(r, 4, FormatMapValue(p.v).view());
        if (c.ShowPoints()) DrawMarker(p, st, surface, points.Row() == r);
    }

    const int ne = InUse(sec.numelements, kMaxElements);
    c.SetElementsText(FormatInt(sec.numelements).view());
    elements.SetRows(ne + 1);
    for (int r = 1; r <= ne; ++r) {
        const ElementRec& el = sec.elements[r - 1];
        elements.SetTextMatrix(r, 0, FormatInt(r - 1).view());
        elements.SetTextMatrix(r, 1, FormatInt(el.p1).view());
        elements.SetTextMatrix(r, 2, FormatInt(el.p2).view());
        elements.SetTextMatrix(r, 3, FormatInt(el.p3).view());
        DrawOutline(sec, el, st, surface);
    }
}

}  // namespace

void DrawAirfield(const Airfield& airfield, const EditorState& state, int secnum,
                  PlanViewControls& controls) {
    controls.Surface().Cls();
    if (secnum < 0) {
        DrawAllSections(airfield, state, controls);
    } else if (secnum < kMaxSections) {
        DrawSection(airfield.sections[secnum], state, controls);
    }
}

}  // namespace ostrane
