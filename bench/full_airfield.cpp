#include "bench/full_airfield.h"

#include <cstdint>
#include <string>

namespace ostrane::bench {

namespace {

// The view after a load spans -3000 to 3000 world units on each axis; the sections tile a
// slightly smaller square, kPatchCols across.
constexpr float kFieldHalf = 2900.0f;
constexpr int kPatchCols = 9;
constexpr int kPatchRows = (kMaxSections + kPatchCols - 1) / kPatchCols;
constexpr float kPatchWidth = 2 * kFieldHalf / kPatchCols;
constexpr float kPatchHeight = 2 * kFieldHalf / kPatchRows;
// Vertex spacing: neighbours lie further apart than the 25-unit pick square reaches, so a press
// on a vertex picks exactly its two points.
constexpr float kStepX = 39.0f;
constexpr float kStepY = 85.0f;

// A small deterministic offset of up to 2 units with a fraction, so that coordinates need all
// seven significant digits as surveyed ones do.
float Jitter(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int>(seed >> 20) % 4001 - 2000) / 1000.0f;
}

ElementRec Triangle(int a, int b, int c) {
    return {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c)};
}

}  // namespace

std::unique_ptr<Airfield> MakeFullAirfield() {
    auto field = std::make_unique<Airfield>();
    field->numsections = kMaxSections;
    uint32_t seed = 12345;
    for (int s = 0; s < kMaxSections; ++s) {
        SectionRec& sec = field->sections[s];
        sec.texture = "pavement_" + std::to_string(s + 1) + ".bmp";
        const float x0 = -kFieldHalf + static_cast<float>(s % kPatchCols) * kPatchWidth + 20.0f;
        const float y0 = kFieldHalf - static_cast<float>(s / kPatchCols + 1) * kPatchHeight + 30.0f;
        sec.numpoints = kMaxPoints;
        for (int j = 0; j < kVertexRows; ++j) {
            for (int i = 0; i < kVertexCols; ++i) {
                const float x = x0 + static_cast<float>(i) * kStepX + Jitter(seed);
                const float y = y0 + static_cast<float>(j) * kStepY + Jitter(seed);
                const float z = 0.25f * static_cast<float>(j);
                const float u = static_cast<float>(i) / (kVertexCols - 1);
                const float v = static_cast<float>(j) / (kVertexRows - 1);
                // Two faces: the lower one's map runs mirrored so the texture reads the same
                // from below.
                sec.points[UpperPoint(i, j)] = PointRec{x, y, z, u, v};
                sec.points[UpperPoint(i, j) + 1] = PointRec{x, y, z, 1.0f - u, v};
            }
        }
        // Two triangles per quad of the upper face over every quad, then the lower face, wound
        // the other way, over as many quads as the remaining elements cover.
        constexpr int kQuads = (kVertexCols - 1) * (kVertexRows - 1);
        sec.numelements = kMaxElements;
        for (int e = 0; e < kMaxElements; ++e) {
            const int q = (e / 2) % kQuads;
            const int lower = e / (2 * kQuads);
            const int i = q % (kVertexCols - 1), j = q / (kVertexCols - 1);
            const int a = UpperPoint(i, j) + lower, b = UpperPoint(i + 1, j) + lower;
            const int c = UpperPoint(i + 1, j + 1) + lower, d = UpperPoint(i, j + 1) + lower;
            const bool first = e % 2 == 0;
            if (lower == 0) {
                sec.elements[e] = first ? Triangle(a, b, c) : Triangle(a, c, d);
            } else {
                sec.elements[e] = first ? Triangle(a, c, b) : Triangle(a, d, c);
            }
        }
    }
    return field;
}

}  // namespace ostrane::bench
