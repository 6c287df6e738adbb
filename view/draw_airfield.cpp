#include "view/draw_airfield.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/numbers.h"
#include "model/same_bits.h"
#include "view/transform.h"

namespace ostrane {

namespace {

// One section's picture for the surface's single call: its slots placed once at the size the
// surface has now, its markers and the sides of its triangles as slot lists.
class SectionPicture {
  public:
    SectionPicture(const SectionRec& sec, const EditorState& st, SurfaceControl& surface)
        : surface_(surface) {
        PlaceSlots(sec.points, FrameOf(st, surface.ScaleWidth(), surface.ScaleHeight()), &at_);
    }

    // A marker for slot k, where its position can be drawn.
    void AddMarker(int k, bool selected) {
        if (!at_.drawable[k]) return;
        markers_[nmarkers_++] = static_cast<uint8_t>(k);
        if (!selected) return;
        if (highlighted_ == -1) {
            highlighted_ = k;
        } else {
            also_[static_cast<size_t>(k)] = true;
            any_also_ = true;
        }
    }

    // The outlines of the section's first n triangles. A corner outside the section's 256
    // point slots names no point, and such a triangle has no outline; a side with an end that
    // cannot be drawn is left out.
    void SetTriangles(const std::array<ElementRec, kMaxElements>& elements, int n) {
        triangles_ = {elements.data(), static_cast<size_t>(n)};
    }

    // In the look SectionStrokes has by default: markers red with radius 1 and the selected one
    // blue with radius 2, both with a pen 3 wide; sides black, 1 wide. Markers come first, so
    // outlines cover them.
    void Draw() {
        SectionStrokes strokes;
        strokes.x = at_.x;
        strokes.y = at_.y;
        strokes.numslots = kMaxPoints;
        strokes.markers = {markers_, static_cast<size_t>(nmarkers_)};
        strokes.highlighted = highlighted_;
        if (any_also_) strokes.also_highlighted = also_.data();
        strokes.triangles = triangles_;
        surface_.DrawSection(strokes);
    }

    // Draws the sides of the marked triangles again over the picture, in a colour of their own:
    // those with a problem in orange, then the chosen one in blue.
    void DrawMarked(const std::bitset<kMaxElements>* problems, int chosen) {
        ElementRec marked[kMaxElements];
        size_t n = 0;
        if (problems) {
            for (size_t e = 0; e < triangles_.size(); ++e) {
                if (problems->test(e)) marked[n++] = triangles_[e];
            }
            DrawSides({marked, n}, kOrange);
        }
        if (chosen >= 0 && static_cast<size_t>(chosen) < triangles_.size())
            DrawSides({&triangles_[static_cast<size_t>(chosen)], 1}, kBlue);
    }

  private:
    void DrawSides(std::span<const ElementRec> triangles, Colour colour) {
        if (triangles.empty()) return;
        SectionStrokes strokes;
        strokes.x = at_.x;
        strokes.y = at_.y;
        strokes.numslots = kMaxPoints;
        strokes.triangles = triangles;
        strokes.side_colour = colour;
        surface_.DrawSection(strokes);
    }

    SurfaceControl& surface_;
    PlacedSlots at_;
    uint8_t markers_[kMaxPoints];
    int nmarkers_ = 0;
    int highlighted_ = -1;
    std::array<bool, kMaxPoints> also_{};  // further selected slots
    bool any_also_ = false;
    std::span<const ElementRec> triangles_;
};

// The records a count puts in use, within the arrays' capacity.
int CountWithin(int32_t count, int capacity) {
    return std::clamp<int32_t>(count, 0, capacity);
}

void DrawAllSections(const Airfield& af, const EditorState& st, PlanViewControls& c) {
    SurfaceControl& surface = c.Surface();
    c.PointsGrid().SetRows(1);
    c.ElementsGrid().SetRows(1);
    for (int s = 0; s < CountWithin(af.numsections, kMaxSections); ++s) {
        const SectionRec& sec = af.sections[s];
        SectionPicture picture(sec, st, surface);
        if (c.ShowPoints()) {
            for (int k = 0; k < CountWithin(sec.numpoints, kMaxPoints); ++k)
                picture.AddMarker(k, false);
        }
        picture.SetTriangles(sec.elements, CountWithin(sec.numelements, kMaxElements));
        picture.Draw();
        picture.DrawMarked(c.ProblemElements(s), -1);
    }
}

// Sets the grid's row count and tells whether the fixed column's numbers must be written: they
// are each row's index, so they change only with the row count. The window's first, empty data
// row has no number yet, and the last row's shows whether the rows have theirs.
bool SetRowsNumbered(GridControl& grid, int rows) {
    const bool renumber = grid.Rows() != rows ||
                          (rows > 1 && grid.TextMatrix(rows - 1, 0) != FormatInt(rows - 2).view());
    grid.SetRows(rows);
    return renumber;
}

ListMemo::Rows<4>::Record PointRecord(const PointRec& p) {
    return {FloatBits(p.x), FloatBits(p.y), FloatBits(p.u), FloatBits(p.v)};
}

ListMemo::Rows<3>::Record ElementRecord(const ElementRec& e) {
    return {static_cast<uint16_t>(e.p1), static_cast<uint16_t>(e.p2), static_cast<uint16_t>(e.p3)};
}

void DrawSection(const SectionRec& sec, int secnum, const EditorState& st, PlanViewControls& c,
                 ListMemo& memo, const PointSelection* many) {
    GridControl& points = c.PointsGrid();
    GridControl& elements = c.ElementsGrid();

    c.SetTextureText(sec.texture);
    SectionPicture picture(sec, st, c.Surface());
    const int np = CountWithin(sec.numpoints, kMaxPoints);
    c.SetPointsText(FormatInt(sec.numpoints).view());
    const bool number_points = SetRowsNumbered(points, np + 1);
    memo.points.Begin(points);
    for (int r = 1; r <= np; ++r) {
        const PointRec& p = sec.points[r - 1];
        if (number_points) points.SetTextMatrix(r, 0, FormatInt(r - 1).view());
        if (const unsigned stale = memo.points.Stale(r, PointRecord(p))) {
            if (stale & 1u) points.SetNumberMatrix(r, 1, p.x, NumberForm::kFloat);
            if (stale & 2u) points.SetNumberMatrix(r, 2, p.y, NumberForm::kFloat);
            if (stale & 4u) points.SetNumberMatrix(r, 3, p.u, NumberForm::kMapValue);
            if (stale & 8u) points.SetNumberMatrix(r, 4, p.v, NumberForm::kMapValue);
        }
        if (c.ShowPoints())
            picture.AddMarker(r - 1, many ? many->Contains(r - 1) : points.Row() == r);
    }
    memo.points.End(points);

    const int ne = CountWithin(sec.numelements, kMaxElements);
    c.SetElementsText(FormatInt(sec.numelements).view());
    const bool number_elements = SetRowsNumbered(elements, ne + 1);
    memo.elements.Begin(elements);
    for (int r = 1; r <= ne; ++r) {
        const ElementRec& el = sec.elements[r - 1];
        if (number_elements) elements.SetTextMatrix(r, 0, FormatInt(r - 1).view());
        if (const unsigned stale = memo.elements.Stale(r, ElementRecord(el))) {
            if (stale & 1u) elements.SetTextMatrix(r, 1, FormatInt(el.p1).view());
            if (stale & 2u) elements.SetTextMatrix(r, 2, FormatInt(el.p2).view());
            if (stale & 4u) elements.SetTextMatrix(r, 3, FormatInt(el.p3).view());
        }
    }
    memo.elements.End(elements);
    picture.SetTriangles(sec.elements, ne);
    picture.Draw();
    picture.DrawMarked(c.ProblemElements(secnum), c.ChosenElement());
}

// The grid's lines across the whole surface, 1 pixel wide in a pale tone, at every multiple of
// the spacing that is in view.
void DrawGrid(PlanViewControls& c, const EditorState& st) {
    const double spacing = c.ShownGridSpacing();
    if (!(spacing > 0) || !std::isfinite(spacing)) return;
    SurfaceControl& surface = c.Surface();
    const float w = surface.ScaleWidth(), h = surface.ScaleHeight();
    const ViewFrame frame = FrameOf(st, w, h);
    const WorldPoint a = SurfaceToWorld(0, 0, frame), b = SurfaceToWorld(w, h, frame);
    // Lines at least 16 pixels apart are a few hundred at most; a closer grid is not drawn.
    constexpr double kMaxLines = 1000;
    const double x0 = std::ceil(std::min(a.x, b.x) / spacing);
    const double x1 = std::floor(std::max(a.x, b.x) / spacing);
    const double y0 = std::ceil(std::min(a.y, b.y) / spacing);
    const double y1 = std::floor(std::max(a.y, b.y) / spacing);
    if (!(x1 - x0 < kMaxLines && y1 - y0 < kMaxLines)) return;
    surface.SetDrawWidth(1);
    for (double k = x0; k <= x1; ++k) {
        if (auto at = WorldToSurface(static_cast<float>(k * spacing), 0, frame))
            surface.Line(at->x, 0, at->x, h, kGridColour);
    }
    for (double k = y0; k <= y1; ++k) {
        if (auto at = WorldToSurface(0, static_cast<float>(k * spacing), frame))
            surface.Line(0, at->y, w, at->y, kGridColour);
    }
}

// The fills of the triangles on show, each in its value's colour on the ramp of all of them; a
// triangle without a value (ShadingValue), or with a corner off the surface's range, is not
// filled. Section by section, in the order the
// outlines are drawn.
void DrawFills(const Airfield& af, const EditorState& st, int secnum, PlanViewControls& c) {
    const Shading shading = c.ShownShading();
    if (shading == Shading::None) {
        c.SetShadingRamp(std::nullopt);
        return;
    }
    // Each triangle's value is worked out once, for the ramp, and kept for its colour.
    double values[kMaxSections * kMaxElements];
    const std::optional<ColourRamp> ramp = ShadingRamp(af, secnum, shading, values);
    c.SetShadingRamp(ramp);
    if (!ramp) return;
    SurfaceControl& surface = c.Surface();
    const int first = secnum < 0 ? 0 : secnum;
    const int last = secnum < 0 ? CountWithin(af.numsections, kMaxSections) - 1 : secnum;
    PlacedSlots at;
    FilledTriangle fills[kMaxElements];
    // Neighbouring triangles often share a value (a level row of a slope takes two by turns):
    // the last two colours are kept.
    double seen[2] = {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::quiet_NaN()};
    Colour seen_colour[2] = {0, 0};
    auto colour_of = [&](double v) {
        if (v == seen[0]) return seen_colour[0];
        if (v != seen[1]) {
            seen[1] = v;
            seen_colour[1] = ramp->At(v);
        }
        std::swap(seen[0], seen[1]);
        std::swap(seen_colour[0], seen_colour[1]);
        return seen_colour[0];
    };
    for (int s = first; s <= last; ++s) {
        const SectionRec& sec = af.sections[s];
        PlaceSlots(sec.points, FrameOf(st, surface.ScaleWidth(), surface.ScaleHeight()), &at);
        const double* value = values + static_cast<size_t>(s) * kMaxElements;
        size_t n = 0;
        for (int e = 0; e < CountWithin(sec.numelements, kMaxElements); ++e) {
            if (std::isnan(value[e])) continue;
            const ElementRec& el = sec.elements[e];
            if (!at.drawable[el.p1] || !at.drawable[el.p2] || !at.drawable[el.p3]) continue;
            fills[n++] = {at.x[el.p1], at.y[el.p1], at.x[el.p2],        at.y[el.p2],
                          at.x[el.p3], at.y[el.p3], colour_of(value[e])};
        }
        if (n > 0) surface.FillTriangles({fills, n});
    }
}

}  // namespace

void DrawAirfield(const Airfield& airfield, const EditorState& state, int secnum,
                  PlanViewControls& controls, ListMemo* memo, const PointSelection* selection) {
    controls.Surface().Cls();
    DrawGrid(controls, state);
    DrawFills(airfield, state, secnum, controls);
    if (secnum < 0) {
        DrawAllSections(airfield, state, controls);
    } else if (secnum < kMaxSections) {
        // Without a memo of its own, a call writes every row.
        ListMemo fresh;
        const PointSelection* many = selection && selection->Count() >= 2 ? selection : nullptr;
        DrawSection(airfield.sections[secnum], secnum, state, controls, memo ? *memo : fresh, many);
    }
}

}  // namespace ostrane
