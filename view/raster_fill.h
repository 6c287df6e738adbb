// Filled triangles for the plan view's heights and slopes, drawn into a picture of 32-bit words
// under the outlines.
//
// A triangle's corners are placed as a line's ends are, at (x + 1/2) * scale - 1/2 device
// pixels, held to 1/256 of a device pixel. A pixel is filled when its centre lies inside the
// triangle, or on an edge that is a top or left edge of it; so triangles that share an edge or a
// corner fill every pixel along it exactly once between them, with no gap and no overlap. A
// triangle of zero area fills nothing, nor does one with a corner that is no finite number or
// lies beyond 2^40 device pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "view/raster.h"

namespace ostrane {

// The pixels a picture's words form: `width` x `height` device pixels, `stride` words a row.
struct PictureWords {
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;
    double scale = 1.0;
};

// Fills the triangle with corners (x0, y0), (x1, y1), (x2, y2), in surface pixels, with `word`;
// returns the box of the pixels it stored.
PixelBox FillTriangle(const PictureWords& picture, float x0, float y0, float x1, float y1, float x2,
                      float y2, uint32_t word);

}  // namespace ostrane
