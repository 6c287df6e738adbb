// The plan view's pixels without any window system: a picture of 32-bit words, the markers and
// lines drawn into it, clearing, and the box of what changed. The drawing surface widget shows
// the words as they are and repaints the box.
//
// Positions are in surface pixels; the picture holds `scale` device pixels per surface pixel.
// Device pixel n has its centre at n. What is drawn, exactly for every float input:
// - A circle: its centre (x + 1/2) * scale - 1/2, taken to the nearest half pixel (halves up);
//   the pixels whose centres lie between inner = radius * scale - pen / 2 and outer =
//   radius * scale + pen / 2 from it, both included, no hole when inner <= 0; pen =
//   max(1, DrawWidth) * scale. A negative or non-finite radius, a non-finite centre, and a
//   circle whose centre or outer radius lies beyond 2^48 device pixels draw nothing.
// - A line: both ends (x + 1/2) * scale - 1/2 taken to the nearest device pixel (halves up)
//   and joined by Bresenham's walk, both ends included, from the end with the smaller major
//   coordinate; each pixel of the walk carries a solid pen round(max(1, DrawWidth) * scale)
//   device pixels wide, the pixels within half its width of the pen's centre. An even pen's
//   centre lies on the corner below and right of the walk's pixel, whose ends are then taken
//   from half a pixel less. Ends anywhere in the float range give exactly the pixels of the
//   whole line that fall inside the picture; a non-finite end draws nothing.
// For scales other than powers of two the device positions come from double arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "view/controls.h"

namespace ostrane {

// A box of device pixels, both corners included; empty when x0 > x1 or y0 > y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
    bool operator==(const PixelBox&) const = default;
};

// The picture's words are 0xFFRRGGBB, the order a window system shows without conversion.
constexpr uint32_t PixelWord(Colour c) {
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
constexpr Colour ColourOfWord(uint32_t w) {
    return (w >> 16 & 0xFFu) | (w & 0xFF00u) | (w & 0xFFu) << 16;
}

class Raster {
  public:
    explicit Raster(Colour background = kPaleGreen);
    ~Raster();

    // Gives the picture width x height device pixels at `scale` device pixels per surface pixel.
    // What the old picture showed stays at the same surface position; the rest is background.
    void Fit(int width, int height, double scale);
    int Width() const { return width_; }
    int Height() const { return height_; }
    double Scale() const { return scale_; }
    // Words from one row to the next.
    ptrdiff_t Stride() const { return width_; }
    uint32_t* Bits() { return words_.data(); }
    const uint32_t* Bits() const { return words_.data(); }
    // The colour of device pixel (x, y); the background outside the picture.
    Colour At(int x, int y) const;

    void Cls();
    void SetDrawWidth(int16_t width);
    void Circle(float x, float y, float radius, Colour colour);
    void Line(float x1, float y1, float x2, float y2, Colour colour);
    // The same pixels as the calls SectionStrokes lists, in one pass.
    void DrawSection(const SectionStrokes& strokes);
    // Fills the triangles in order, each by FillTriangle's rule (raster_fill.cpp).
    void FillTriangles(std::span<const FilledTriangle> triangles);
    // The outline of the rectangle with corners (x1, y1) and (x2, y2), in either order, taken
    // to device pixels as a thin line's ends are: one device pixel wide and dotted, the pixels
    // of the outline whose x + y is even in the colour and every other pixel as it was. What
    // lies outside the picture is left out; a corner that is no finite number draws nothing.
    void DottedRect(float x1, float y1, float x2, float y2, Colour colour);

    // The device pixels changed since the last call (cleared or drawn), and a fresh start.
    PixelBox TakeChanged();

    struct Stamp;

  private:
    struct Run;
    // The phases of DrawSection and what they hand on.
    // The two marker stamps, each row of their pixels from the anchor's word, and the furthest a
    // stamp reaches; kept from one section to the next while the styles, pen, scale and stride are
    // the same.
    struct MarkerStamps {
        float radius[2] = {0, 0};
        int16_t width = 0;
        int scale = 0;
        ptrdiff_t stride = -1;
        bool stamped[2] = {false, false};
        // Each row of a stamp as its first pixel's offset from the anchor and its length.
        struct Row {
            ptrdiff_t at;
            int length;
        };
        std::vector<Row> rows[2];
        int64_t reach = 0;
    };
    struct SlotTable;
    const MarkerStamps& TakeMarkerStamps(const SectionStrokes& s);
    void PlaceSlots(const SectionStrokes& s, int slots, int64_t reach, int64_t margin,
                    SlotTable* t) const;
    void NameSlots(int slots, SlotTable* t);
    void PutMarkers(const SectionStrokes& s, const MarkerStamps& m, SlotTable* t);
    void PutSides(const SectionStrokes& s, int slots, SlotTable* t);
    void InkSlots(const SlotTable& t, int slots, int64_t reach);
    const Stamp& FindStamp(unsigned __int128 hi4, unsigned __int128 lo4, int phase_x, int phase_y);
    void PutStamp(const Stamp& stamp, int64_t x, int64_t y, uint32_t word);
    void PutRing(int64_t hx, int64_t hy, unsigned __int128 hi4, unsigned __int128 lo4,
                 uint32_t word);
    void PutRun(const Run& run, int pen, uint32_t word);
    // A line with an end beyond the 64-bit walk's reach (raster_far_line.cpp).
    void PutFarLine(double ax, double ay, double bx, double by, int pen, uint32_t word);
    // A thin line with both ends inside the picture and at most 2^16 steps.
    void PutInsideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t word);
    // The offsets of the pixels of every line shorter than kShortReach each way, at this stride.
    void MakeShortLines();
    // At a whole scale above 1: the pen's tip for the sides, and a fresh table of short sides.
    void StartWideLines();
    // The pixels of the short side `line` of the wide table, made when first drawn.
    void MakeWideLine(int line);
    // A side with both ends and the pen's tip inside the picture, at a whole scale above 1.
    void PutInsideWideLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t word);
    void Inked(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    PixelBox TakeInk();

    uint32_t background_;
    std::vector<uint32_t> words_;
    int width_ = 0, height_ = 0;
    double scale_ = 1.0;
    int whole_scale_ = 1;  // scale_ when it is a whole number the batched path serves, else 0
    int16_t draw_width_ = 1;
    int line_pen_ = 1;                           // the pen of lines in device pixels
    PixelBox inked_;                             // may differ from the background
    PixelBox changed_;                           // changed since the last TakeChanged
    int64_t ink_x0_, ink_y0_, ink_x1_, ink_y1_;  // drawn since the last Cls or TakeChanged
    std::vector<Stamp> stamps_;
    size_t last_stamp_ = 0;
    std::vector<MarkerStamps> kept_markers_;  // the last section's, or none
    // The slots one DrawSection has placed, by word offset: open addressing, an entry counting as
    // empty unless it has this call's mark.
    struct Name {
        int32_t offset;
        uint32_t mark;
        uint8_t slot;
    };
    std::vector<Name> names_;
    uint32_t names_mark_ = 0;
    std::vector<uint64_t> side_pairs_;  // the sides one DrawSection has stored
    std::vector<int32_t> short_offsets_;
    std::vector<uint8_t> short_counts_;
    ptrdiff_t short_stride_ = -1;
    // The short sides at a whole scale above 1, each made on first use: offsets from the first
    // end's anchor, `wide_first_` and `wide_counts_` (0 until made) per line of the table.
    std::vector<int32_t> wide_offsets_;
    std::vector<uint32_t> wide_first_;
    std::vector<uint16_t> wide_counts_;
    std::vector<int32_t> wide_tip_;  // the pen's tip as offsets from the walk's pixel
    // What the tip adds at a step of the walk: x or y major, the minor step down or up; along
    // the major axis alone, and with the minor step.
    std::vector<int32_t> wide_steps_[4][2];
    int64_t wide_reach_ = 0;  // pixels each way from the walk's pixel the tip may touch
    ptrdiff_t wide_stride_ = -1;
    int wide_scale_ = 0;
};

}  // namespace ostrane
