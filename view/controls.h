// The operations the plan view and the editing handlers use on the two outside controls: the
// list grid and the drawing surface. The Qt adapters in platform/ implement them; tests may put
// recording stand-ins in their place.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/airfield.h"

namespace ostrane {

// How a cell shows a number: as FormatFloat or as FormatMapValue gives its text.
enum class NumberForm : uint8_t { kFloat, kMapValue };

// A list grid of the flex-grid kind. Row 0 is a fixed header row and column 0 a fixed column;
// data row r shows record r - 1.
class GridControl {
  public:
    virtual ~GridControl() = default;

    virtual int Rows() const = 0;
    // Keeps row 0 and its texts; added rows are empty, surplus rows go from the end. Row and
    // RowSel keep their values while they remain data rows.
    virtual void SetRows(int rows) = 0;
    virtual int Cols() const = 0;
    virtual void SetColWidth(int col, int twips) = 0;
    virtual std::string TextMatrix(int row, int col) const = 0;
    virtual void SetTextMatrix(int row, int col, std::string_view text) = 0;
    // Sets the cell to the number's text in that form. A grid may keep the number and make its
    // text only once the cell is shown or read: a refill that moves every point then formats
    // the rows in view alone.
    virtual void SetNumberMatrix(int row, int col, float value, NumberForm form);
    // A number that changes whenever a cell's text or the row count may have changed, by
    // whoever wrote it: equal numbers mean the grid shows what it showed when the first was read.
    virtual uint64_t Revision() const = 0;

    // The current row and the other end of the selected rows; never 0 while a data row exists.
    virtual int Row() const = 0;
    virtual void SetRow(int row) = 0;
    virtual int RowSel() const = 0;
    virtual void SetRowSel(int row) = 0;
    virtual int ColSel() const = 0;
    virtual void SetColSel(int col) = 0;
    // The data row shown at the top; below 1 shows the first rows, beyond the last possible top
    // row shows the last rows.
    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// Colours as 0x00BBGGRR, low byte red.
using Colour = uint32_t;
inline constexpr Colour kRed = 0x0000FF;
inline constexpr Colour kBlue = 0xFF0000;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kPaleGreen = 0xC0FFC0;
// The sides of a triangle with a problem: the warning orange (red 255, green 165, blue 0).
inline constexpr Colour kOrange = 0x00A5FF;
inline constexpr Colour kGridColour = 0xA8E0A8;  // a shade darker than the background

// How a marker is drawn: the circle's radius and its colour.
struct MarkerStyle {
    float radius;
    Colour colour;
};

// One section's markers and triangle outlines in one call. Each point is placed once (x[k],
// y[k] for slot k, in surface pixels; not a number where it cannot be drawn); markers and
// triangles name slots, so that a point that several triangles share is not passed again for
// each. Drawing it is the same as these calls in this order:
//   if markers is not empty: SetDrawWidth(marker_width), then for each slot k of markers:
//       Circle(x[k], y[k], style.radius, style.colour), style being highlight for the slots
//       Highlighted(k) names and marker for every other;
//   if triangles is not empty: SetDrawWidth(side_width), then for each triangle whose three
//       corners all lie in 0 to numslots - 1 (another has no outline), for each of its sides
//       p1-p2, p2-p3, p3-p1 whose ends are both numbers: Line(x[from], y[from], x[to], y[to],
//       side_colour).
struct SectionStrokes {
    const float* x = nullptr;
    const float* y = nullptr;
    int numslots = 0;  // entries in x and y, at most 256
    std::span<const uint8_t> markers;
    int highlighted = -1;  // a slot, or -1 for none
    // Further highlighted slots, many points being selected: 256 flags, or none.
    const bool* also_highlighted = nullptr;
    bool Highlighted(int k) const {
        return k == highlighted || (also_highlighted && k >= 0 && k < 256 && also_highlighted[k]);
    }
    int16_t marker_width = 3;
    MarkerStyle marker{1, kRed}, highlight{2, kBlue};
    std::span<const ElementRec> triangles;
    int16_t side_width = 1;
    Colour side_colour = kBlack;
};

// Draws the section through the single calls its description lists, on anything that has the
// surface's SetDrawWidth, Circle and Line.
template <typename Drawer>
void DrawSectionCallByCall(const SectionStrokes& s, Drawer& d) {
    if (!s.markers.empty()) {
        d.SetDrawWidth(s.marker_width);
        for (const uint8_t k : s.markers) {
            const MarkerStyle& style = s.Highlighted(k) ? s.highlight : s.marker;
            d.Circle(s.x[k], s.y[k], style.radius, style.colour);
        }
    }
    if (s.triangles.empty()) return;
    d.SetDrawWidth(s.side_width);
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
                continue;  // a slot that cannot be drawn
            }
            d.Line(s.x[a], s.y[a], s.x[b], s.y[b], s.side_colour);
        }
    }
}

// A triangle filled in one colour, its corners in surface pixels.
struct FilledTriangle {
    float x0, y0, x1, y1, x2, y2;
    Colour colour;
    bool operator==(const FilledTriangle&) const = default;
};

// The picture box of the plan view: pixel scale, origin at the top left, y downwards.
class SurfaceControl {
  public:
    virtual ~SurfaceControl() = default;

    // Clears the whole picture to the background colour.
    virtual void Cls() = 0;
    // Pen width in pixels for every later Circle and Line.
    virtual void SetDrawWidth(int16_t width) = 0;
    // The outline of a circle, not filled.
    virtual void Circle(float x, float y, float radius, Colour colour) = 0;
    virtual void Line(float x1, float y1, float x2, float y2, Colour colour) = 0;
    // A section's markers and outlines at once; by default the calls SectionStrokes lists.
    virtual void DrawSection(const SectionStrokes& strokes);
    // Fills the triangles, each in its colour, by the rule of raster_fill.h: the pixels whose
    // centres lie inside, each pixel of an edge two of them share by one of them alone; what is
    // drawn after covers them. A surface that cannot fill (the benchmarks' ways without the
    // raster core) leaves them out.
    virtual void FillTriangles(std::span<const FilledTriangle> /*triangles*/) {}
    // The drawing area in pixels (inside any border).
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace ostrane
