// An airfield at the editor's full capacity, made in memory: 65 sections of 256 points and 256
// triangles, laid out so that the whole field shows in the view a load opens with.
#pragma once

#include <memory>

#include "model/airfield.h"

namespace ostrane::bench {

// Vertices per section: a grid of kVertexCols x kVertexRows, two coincident points at each.
inline constexpr int kVertexCols = 16;
inline constexpr int kVertexRows = kMaxPoints / 2 / kVertexCols;

// The upper-face point at vertex (i, j) of a section; its lower-face partner is the next index.
constexpr int UpperPoint(int i, int j) {
    return 2 * (j * kVertexCols + i);
}

std::unique_ptr<Airfield> MakeFullAirfield();

}  // namespace ostrane::bench
