// Recording stand-ins for the grid and the surface, so that the plan view's output can be
// checked call by call.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "view/draw_airfield.h"

namespace ostrane::test {

// Keeps each drawing call as a comparable value and holds grid cells and label texts in memory.
// FakePlanView owns one surface and two grids and hands out references to them, so a test reads
// the public members of the very objects the drawing code wrote to. The surface's lists cover what
// was drawn since the last Cls, whereas its counters of clears and width reads, and the grids'
// write counters, run on for the object's whole life.
struct Primitive {
    enum Kind { Circle, Line } kind;
    float a, b, c, d;  // Circle: x, y, radius; Line: x1, y1, x2, y2
    Colour colour;
    int width;
    bool operator==(const Primitive&) const = default;
};

class RecordingSurface : public SurfaceControl {
  public:
    float width = 625, height = 625;
    int scale_reads = 0;
    int cls_count = 0;
    int drawwidth = 1;
    std::vector<Primitive> drawn;
    bool enabled = true;

    // The pen width survives a clear. Primitives and fills must go together, since fills_at holds
    // positions in drawn.
    void Cls() override {
        ++cls_count;
        drawn.clear();
        sections_drawn = 0;
        fills.clear();
        fills_at.clear();
    }
    void SetDrawWidth(int16_t w) override { drawwidth = w; }
    void Circle(float x, float y, float r, Colour c) override {
        drawn.push_back({Primitive::Circle, x, y, r, 0, c, drawwidth});
    }
    void Line(float x1, float y1, float x2, float y2, Colour c) override {
        drawn.push_back({Primitive::Line, x1, y1, x2, y2, c, drawwidth});
    }
    // A batch is counted and taken apart into the calls it stands for, so that what is drawn
    // can be checked primitive by primitive.
    void DrawSection(const SectionStrokes& strokes) override {
        ++sections_drawn;
        // The qualified call runs the base version; an unqualified one would call this override
        // again without end.
        SurfaceControl::DrawSection(strokes);
    }
    int sections_drawn = 0;
    // Each filled triangle, and for each call how many primitives were drawn before it.
    void FillTriangles(std::span<const FilledTriangle> triangles) override {
        // Read before anything else is drawn: with three primitives recorded, two calls in a row
        // add 3 and 3. An empty batch still adds an entry.
        fills_at.push_back(drawn.size());
        fills.insert(fills.end(), triangles.begin(), triangles.end());
    }
    std::vector<FilledTriangle> fills;
    std::vector<size_t> fills_at;
    float ScaleWidth() const override {
        // The cast lets a const read be counted; it is valid only while the surface itself is not
        // declared const. Reading the height is not counted.
        ++const_cast<RecordingSurface*>(this)->scale_reads;
        return width;
    }
    float ScaleHeight() const override { return height; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }

    std::vector<Primitive> circles() const { return only(Primitive::Circle); }
    std::vector<Primitive> lines() const { return only(Primitive::Line); }

  private:
    std::vector<Primitive> only(Primitive::Kind k) const {
        std::vector<Primitive> out;
        std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(out),
                     [k](const Primitive& p) { return p.kind == k; });
        return out;
    }
};

class FakeGrid : public GridControl {
  public:
    // SetRows sizes new rows by cols_, so cols_ has to be set first. A grid built with rows starts
    // at revision 1, not 0.
    FakeGrid(int rows, int cols) : cols_(cols) { SetRows(rows); }
    int Rows() const override { return static_cast<int>(cells_.size()); }
    void SetRows(int rows) override {
        // Compared before the resize, so asking for the present count leaves the revision alone.
        // Going from 2 rows to 4 keeps the first two and adds two blank ones.
        if (rows != Rows()) ++revision_;
        cells_.resize(rows, std::vector<std::string>(cols_));
    }
    int Cols() const override { return cols_; }
    void SetColWidth(int, int) override {}
    std::string TextMatrix(int r, int c) const override { return cells_.at(r).at(c); }
    void SetTextMatrix(int r, int c, std::string_view t) override {
        cells_.at(r).at(c) = std::string(t);
        // Goes up even when the text is the same as before. A bad row or column throws from at()
        // earlier, so nothing is counted.
        ++revision_;
        ++(c == 0 ? fixed_writes : data_writes);
    }
    uint64_t Revision() const override { return revision_; }
    int Row() const override { return row; }
    void SetRow(int r) override { row = r; }
    int RowSel() const override { return rowsel; }
    void SetRowSel(int r) override { rowsel = r; }
    int ColSel() const override { return colsel; }
    void SetColSel(int c) override { colsel = c; }
    int TopRow() const override { return toprow; }
    void SetTopRow(int r) override { toprow = r; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }

    int row = 1, rowsel = 1, colsel = 1, toprow = 1;
    bool enabled = true;
    int fixed_writes = 0;  // texts written to column 0
    int data_writes = 0;   // texts written to the other columns

  private:
    int cols_;
    uint64_t revision_ = 0;
    std::vector<std::vector<std::string>> cells_;
};

class FakePlanView : public PlanViewControls {
  public:
    RecordingSurface surface;
    FakeGrid points{2, 5}, elements{2, 4};
    // A marker text, so that a label never written differs from one set to empty.
    std::string texture = "untouched", pointcount = "untouched", elementcount = "untouched";
    bool showpoints = true;

    SurfaceControl& Surface() override { return surface; }
    GridControl& PointsGrid() override { return points; }
    GridControl& ElementsGrid() override { return elements; }
    void SetTextureText(std::string_view t) override { texture = t; }
    void SetPointsText(std::string_view t) override { pointcount = t; }
    void SetElementsText(std::string_view t) override { elementcount = t; }
    bool ShowPoints() override { return showpoints; }
};

}  // namespace ostrane::test
