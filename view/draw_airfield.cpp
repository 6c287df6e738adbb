#include "draw_airfield.h"

#include <algorithm>
#include <array>
#include <optional>

#include "numbers.h"
#include "transform.h"

namespace ostrane {

namespace {

// The surface positions of one section's point slots during one redraw. The size is read anew
// for every transform as before, but a slot already transformed at that size is not worked out
// again: a triangle's corners are points whose markers were just drawn, so each slot is
// transformed once instead of once per use, and the transforms were most of the plan view's
// own work.
class SlotPositions {
  public:
    SlotPositions(const SectionRec& sec, const EditorState& st, SurfaceControl& surface)
        : sec_(sec), st_(st), surface_(surface) {}

    std::optional<SurfacePoint> At(int slot) {
        const float width = surface_.ScaleWidth(), height = surface_.ScaleHeight();
        Known& k = known_[slot];
        if (!k.valid || k.width != width || k.height != height) {
            const PointRec& p = sec_.points[slot];
            k = {true, width, height, WorldToSurface(p.x, p.y, FrameOf(st_, width, height))};
        }
        return k.at;
    }

  private:
    struct Known {
        bool valid = false;
        float width = 0, height = 0;
        std::optional<SurfacePoint> at;
    };
    const SectionRec& sec_;
    const EditorState& st_;
    SurfaceControl& surface_;
    std::array<Known, kMaxPoints> known_{};
};

// The pen width the surface was last given during one redraw. Every marker and every outline
// sets its width, tens of thousands of times when all sections are drawn; the surface is told
// only when the width changes, and every primitive still gets the width its item asks for.
class Pen {
  public:
    explicit Pen(SurfaceControl& surface) : surface_(surface) {}
    void SetDrawWidth(int16_t width) {
        if (width_ == width) return;
        surface_.SetDrawWidth(width);
        width_ = width;
    }

  private:
    SurfaceControl& surface_;
    std::optional<int16_t> width_;  // not yet set in this redraw
};

void DrawMarker(SlotPositions& slots, int slot, SurfaceControl& surface, Pen& pen, bool selected) {
    auto at = slots.At(slot);
    pen.SetDrawWidth(3);
    if (!at) return;
    if (selected) {
        surface.Circle(at->x, at->y, 2, kBlue);
    } else {
        surface.Circle(at->x, at->y, 1, kRed);
    }
}

// The three sides of a triangle. A corner outside the section's 256 point slots names no point,
// and such a triangle has no outline; a side with an end that cannot be drawn is left out.
void DrawOutline(SlotPositions& slots, const ElementRec& el, SurfaceControl& surface, Pen& pen) {
    const int16_t corners[3] = {el.p1, el.p2, el.p3};
    if (std::any_of(std::begin(corners), std::end(corners),
                    [](int16_t c) { return c < 0 || c >= kMaxPoints; })) {
        return;
    }
    std::optional<SurfacePoint> ends[3];
    for (int i = 0; i < 3; ++i)
        ends[i] = slots.At(corners[i]);
    pen.SetDrawWidth(1);
    for (int i = 0; i < 3; ++i) {
        const auto& a = ends[i];
        const auto& b = ends[(i + 1) % 3];
        if (a && b) surface.Line(a->x, a->y, b->x, b->y, kBlack);
    }
}

int InUse(int32_t count, int capacity) {
    return std::clamp<int32_t>(count, 0, capacity);
}

void DrawAllSections(const Airfield& af, const EditorState& st, PlanViewControls& c, Pen& pen) {
    SurfaceControl& surface = c.Surface();
    c.PointsGrid().SetRows(1);
    c.ElementsGrid().SetRows(1);
    for (int s = 0; s < InUse(af.numsections, kMaxSections); ++s) {
        const SectionRec& sec = af.sections[s];
        SlotPositions slots(sec, st, surface);
        if (c.ShowPoints()) {
            for (int k = 0; k < InUse(sec.numpoints, kMaxPoints); ++k) {
                DrawMarker(slots, k, surface, pen, false);
            }
        }
        for (int e = 0; e < InUse(sec.numelements, kMaxElements); ++e) {
            DrawOutline(slots, sec.elements[e], surface, pen);
        }
    }
}

void DrawSection(const SectionRec& sec, const EditorState& st, PlanViewControls& c, Pen& pen) {
    SurfaceControl& surface = c.Surface();
    GridControl& points = c.PointsGrid();
    GridControl& elements = c.ElementsGrid();

    SlotPositions slots(sec, st, surface);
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
        if (c.ShowPoints()) DrawMarker(slots, r - 1, surface, pen, points.Row() == r);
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
        DrawOutline(slots, el, surface, pen);
    }
}

}  // namespace

void DrawAirfield(const Airfield& airfield, const EditorState& state, int secnum,
                  PlanViewControls& controls) {
    SurfaceControl& surface = controls.Surface();
    surface.Cls();
    Pen pen(surface);
    if (secnum < 0) {
        DrawAllSections(airfield, state, controls, pen);
    } else if (secnum < kMaxSections) {
        DrawSection(airfield.sections[secnum], state, controls, pen);
    }
}

}  // namespace ostrane
