#include "view/raster_fill.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace ostrane {
namespace {

// A picture with a frame of guard words around it, so a store outside is seen.
struct Framed {
    static constexpr int kGuard = 3;
    static constexpr uint32_t kGuardWord = 0xDEADBEEF;
    int width, height;
    std::vector<uint32_t> words;

    Framed(int w, int h)
        : width(w), height(h), words(static_cast<size_t>((w + 2 * kGuard) * (h + 2 * kGuard))) {
        std::fill(words.begin(), words.end(), kGuardWord);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                At(x, y) = 0;
    }
    uint32_t& At(int x, int y) {
        return words[static_cast<size_t>((y + kGuard) * (width + 2 * kGuard) + x + kGuard)];
    }
    PictureWords Picture(double scale = 1.0) {
        return {&At(0, 0), width, height, width + 2 * kGuard, scale};
    }
    bool GuardsWhole() {
        for (int y = -kGuard; y < height + kGuard; ++y)
            for (int x = -kGuard; x < width + kGuard; ++x)
                if ((x < 0 || y < 0 || x >= width || y >= height) && At(x, y) != kGuardWord)
                    return false;
        return true;
    }
};

// Twice the signed area of (a, b, p) in whole pixels: the test's own inside rule for
// corners on pixel centres.
int64_t Side(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

TEST(FillTriangle, FillsEveryPixelWhoseCentreIsStrictlyInsideAndNoneOutside) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> coord(-6, 45);
    for (int round = 0; round < 400; ++round) {
        int v[6];
        for (int& c : v)
            c = coord(rng);
        Framed pic(40, 37);
        FillTriangle(pic.Picture(), float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]),
                     float(v[5]), 7);
        ASSERT_TRUE(pic.GuardsWhole());
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) {
                const int64_t s1 = Side(v[0], v[1], v[2], v[3], x, y);
                const int64_t s2 = Side(v[2], v[3], v[4], v[5], x, y);
                const int64_t s3 = Side(v[4], v[5], v[0], v[1], x, y);
                const bool inside = (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
                const bool outside = (s1 < 0 || s2 < 0 || s3 < 0) && (s1 > 0 || s2 > 0 || s3 > 0);
                if (inside) {
                    ASSERT_EQ(pic.At(x, y), 7u) << round << " at " << x << "," << y;
                }
                if (outside) {
                    ASSERT_EQ(pic.At(x, y), 0u) << round << " at " << x << "," << y;
                }
            }
        }
    }
}

// The test's own fill, pixel by pixel: corners given in 1/256 of a device pixel, the pixel
// (px, py) taken when its centre lies strictly inside, or on an edge whose inward normal
// points right, or straight down (a left or a top edge, y growing downwards).
bool ReferenceTakes(const int64_t (&x)[3], const int64_t (&y)[3], int px, int py) {
    using Wide = __int128;  // corners far out make products beyond 64 bits
    const Wide cx = Wide{px} * 256, cy = Wide{py} * 256;
    const Wide area = Wide{x[1] - x[0]} * (y[2] - y[0]) - Wide{y[1] - y[0]} * (x[2] - x[0]);
    if (area == 0) return false;
    for (int i = 0; i < 3; ++i) {
        const int a = i, b = (i + 1) % 3;
        // The inward normal of edge a-b: perpendicular to it, towards the third corner.
        Wide nx = -(y[b] - y[a]), ny = x[b] - x[a];
        if (area < 0) {
            nx = -nx;
            ny = -ny;
        }
        const Wide e = nx * (cx - x[a]) + ny * (cy - y[a]);
        if (e < 0) return false;
        if (e == 0 && !(nx > 0 || (nx == 0 && ny > 0))) return false;
    }
    return true;
}

TEST(FillTriangle, MatchesAReferenceFillPixelForPixel) {
    // Corners on eighths of a pixel, so that each lies exactly on the 1/256 grid at scales 1
    // and 2: (x + 1/2) * scale - 1/2 is x, or 2x + 1/2.
    std::mt19937 rng(4401);
    std::uniform_int_distribution<int> eighths(-6 * 8, 26 * 8);
    std::uniform_int_distribution<int> small(0, 4);
    for (int round = 0; round < 3000; ++round) {
        const double scale = round % 3 == 2 ? 2.0 : 1.0;
        float v[6];
        // Every fourth triangle has its corners on whole pixels, where edges run through
        // centres and the edge rule decides most.
        for (float& c : v)
            c = round % 4 == 0 ? float(eighths(rng) / 8) : float(eighths(rng)) / 8;
        if (round % 5 == 1) {  // a thin or level one
            v[3] = v[1] + float(small(rng)) / 8;
            v[5] = v[1] - float(small(rng));
        }
        if (round % 7 == 3) {
            // One corner hundreds of millions of pixels away: a strip across the picture,
            // worked out in wider integers.
            std::uniform_int_distribution<int> far(-(1 << 28), 1 << 28);
            v[4] = float(far(rng) + (round % 2 ? 1 : -1) * (1 << 29));
            v[5] = float(far(rng));
        }
        const int w = scale == 2 ? 44 : 22, h = scale == 2 ? 40 : 20;
        Framed pic(w, h);
        FillTriangle(pic.Picture(scale), v[0], v[1], v[2], v[3], v[4], v[5], 7);
        ASSERT_TRUE(pic.GuardsWhole()) << round;
        int64_t x[3], y[3];
        for (int i = 0; i < 3; ++i) {
            x[i] = std::llround((v[2 * i] + 0.5) * scale * 256 - 128);
            y[i] = std::llround((v[2 * i + 1] + 0.5) * scale * 256 - 128);
        }
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                ASSERT_EQ(pic.At(px, py), ReferenceTakes(x, y, px, py) ? 7u : 0u)
                    << "round " << round << " at " << px << "," << py;
            }
        }
    }
}

TEST(FillTriangle, TakesTheTopAndLeftEdgesOfASmallTriangle) {
    // Corners on the centres of (1, 1), (6, 1) and (1, 6): the top row from (1, 1) to (5, 1)
    // and the left column down to (1, 5) are its own; the long side's pixels between its ends,
    // x + y = 7, belong to the triangle beyond it, whose left side it is. The ends (6, 1) and
    // (1, 6) lie on a right or bottom side of both: they go to triangles further round.
    const char* const expected[] = {
        "........",  //
        ".#####..",  //
        ".####...",  //
        ".###....",  //
        ".##.....",  //
        ".#......",  //
        "........",  //
    };
    Framed pic(8, 7);
    FillTriangle(pic.Picture(), 1, 1, 6, 1, 1, 6, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pic.At(x, y), expected[y][x] == '#' ? 1u : 0u) << x << "," << y;
    Framed beyond(8, 7);
    FillTriangle(beyond.Picture(), 6, 1, 6, 6, 1, 6, 1);
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ(beyond.At(x, 7 - x), x == 1 || x == 6 ? 0u : 1u) << x;
}

TEST(FillTriangle, AWideTriangleWhoseSidePassesOneUnitBesideACentre) {
    // The left side from (5, 3 + 1/256) up to (5 + 1/256, -1 + 1/256), in units of 1/256 of a
    // pixel from (1280, 769) to (1281, -255): at the centre of pixel (5, 3) the edge rule gives
    // -1 unit, just outside, three rows below where the side enters the picture; higher up
    // the side lies a quarter, a half, three quarters of a unit right of column 5's centres.
    // The far corner (30, 5) makes the triangle wide.
    // Then the same side with the far corner 2^22 pixels out, which is worked out otherwise.
    for (const float far_x : {30.0f, 4194304.0f}) {
        const float v[6] = {5, 3 + 1 / 256.0f, 5 + 1 / 256.0f, -1 + 1 / 256.0f, far_x, 5};
        Framed pic(32, 7);
        FillTriangle(pic.Picture(), v[0], v[1], v[2], v[3], v[4], v[5], 7);
        for (int py = 0; py <= 3; ++py) {
            EXPECT_EQ(pic.At(5, py), 0u) << far_x << " " << py;
            EXPECT_EQ(pic.At(6, py), 7u) << far_x << " " << py;
        }
        const int64_t x[3] = {1280, 1281, std::llround(far_x * 256.0)}, y[3] = {769, -255, 1280};
        for (int py = 0; py < 7; ++py)
            for (int px = 0; px < 32; ++px)
                EXPECT_EQ(pic.At(px, py), ReferenceTakes(x, y, px, py) ? 7u : 0u)
                    << far_x << " at " << px << "," << py;
    }
}

// Fills each triangle into a picture of its own and counts, for every pixel, how many filled it.
std::vector<int> Coverage(int w, int h, const std::vector<std::array<float, 6>>& triangles,
                          double scale = 1.0) {
    std::vector<int> count(static_cast<size_t>(w * h), 0);
    for (const auto& t : triangles) {
        Framed pic(w, h);
        FillTriangle(pic.Picture(scale), t[0], t[1], t[2], t[3], t[4], t[5], 1);
        EXPECT_TRUE(pic.GuardsWhole());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                count[static_cast<size_t>(y * w + x)] += int(pic.At(x, y));
    }
    return count;
}

TEST(FillTriangle, TrianglesSharingEdgesAndCornersFillEachPixelOnce) {
    // A 4 x 3 grid of cells 6 pixels wide with corners on pixel centres, each cell cut along
    // alternating diagonals, and a fan of six triangles round one corner: the union is the
    // rectangle from (2, 2) to (26, 20).
    std::vector<std::array<float, 6>> triangles;
    for (int cy = 0; cy < 3; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            const float x0 = 2.0f + 6 * cx, y0 = 2.0f + 6 * cy, x1 = x0 + 6, y1 = y0 + 6;
            if ((cx + cy) % 2 == 0) {
                triangles.push_back({x0, y0, x1, y0, x1, y1});
                triangles.push_back({x0, y0, x1, y1, x0, y1});
            } else {
                triangles.push_back({x0, y0, x1, y0, x0, y1});
                triangles.push_back({x1, y1, x0, y1, x1, y0});  // the other winding
            }
        }
    }
    const std::vector<int> count = Coverage(30, 24, triangles);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 30; ++x) {
            const int c = count[static_cast<size_t>(y * 30 + x)];
            const bool interior = x > 2 && x < 26 && y > 2 && y < 20;
            const bool border = !interior && x >= 2 && x <= 26 && y >= 2 && y <= 20;
            if (interior) {
                EXPECT_EQ(c, 1) << x << "," << y;
            }
            if (border) {
                EXPECT_LE(c, 1) << x << "," << y;
            }
            if (!interior && !border) {
                EXPECT_EQ(c, 0) << x << "," << y;
            }
        }
    }

    // Six triangles round (10, 10), their corners off the pixel grid too.
    const float ring[][2] = {{16.3f, 10},  {13, 15.2f}, {7, 15.7f},
                             {3.5f, 9.9f}, {7, 4.1f},   {13.4f, 4.6f}};
    std::vector<std::array<float, 6>> fan;
    for (int i = 0; i < 6; ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % 6];
        fan.push_back({10, 10, a[0], a[1], b[0], b[1]});
    }
    const std::vector<int> fan_count = Coverage(20, 20, fan);
    EXPECT_EQ(fan_count[10 * 20 + 10], 1);
    for (int c : fan_count)
        EXPECT_LE(c, 1);
    for (int y = 6; y <= 13; ++y)
        for (int x = 6; x <= 13; ++x)
            EXPECT_EQ(fan_count[static_cast<size_t>(y * 20 + x)], 1);
}

TEST(FillTriangle, DrawsNothingForNoAreaNoNumberOrTooFarAndStaysInsideThePicture) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 6> none[] = {
        {1, 1, 5, 5, 9, 9},      // on one line
        {3, 3, 3, 3, 3, 3},      // one spot
        {kNaN, 1, 5, 5, 9, 1},   // no number
        {1, 1, 3e12f, 5, 9, 1},  // beyond 2^40 pixels
    };
    for (const auto& t : none) {
        Framed pic(12, 12);
        const PixelBox box = FillTriangle(pic.Picture(), t[0], t[1], t[2], t[3], t[4], t[5], 5);
        EXPECT_TRUE(box.Empty());
        EXPECT_EQ(std::count(pic.words.begin(), pic.words.end(), 5u), 0);
    }
    // Far larger than the picture, with corners far out: every pixel filled, nothing outside.
    Framed pic(9, 7);
    const PixelBox box = FillTriangle(pic.Picture(), -1e9f, -1e9f, 1e9f, -1e6f, 0, 1e9f, 5);
    EXPECT_TRUE(pic.GuardsWhole());
    EXPECT_EQ(box, (PixelBox{0, 0, 8, 6}));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(pic.At(x, y), 5u);
}

TEST(FillTriangle, AtTwiceTheDensityCoversTheSamePlaceInDevicePixels) {
    // The surface triangle (1, 1), (5, 1), (1, 5) at scale 2: corners at 2.5, 10.5 and 2.5 in
    // device pixels; the centres strictly inside have x > 2.5, y > 2.5 and x + y < 13. Those on
    // the long side (x + y = 13) belong to it or to its neighbour across that side, all alike.
    Framed pic(14, 14);
    const PixelBox box = FillTriangle(pic.Picture(2.0), 1, 1, 5, 1, 1, 5, 9);
    const uint32_t on_side = pic.At(5, 8);
    EXPECT_EQ(box, (PixelBox{3, 3, on_side ? 10 : 9, on_side ? 10 : 9}));
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            const bool inside = x >= 3 && y >= 3 && x + y <= 12;
            const bool side = x >= 3 && y >= 3 && x + y == 13;
            EXPECT_EQ(pic.At(x, y), inside ? 9u : side ? on_side : 0u) << x << "," << y;
        }
    }
    // Its neighbour across the long side takes exactly the side's pixels the first left.
    Framed other(14, 14);
    FillTriangle(other.Picture(2.0), 5, 1, 5, 5, 1, 5, 9);
    for (int x = 3; x <= 10; ++x)
        EXPECT_NE(other.At(x, 13 - x), on_side) << x;
}

// A batch may hold one triangle twice, at the same corners in any order (a face each side):
// the picture is that of filling every one in turn, whatever the colours and whatever lies
// between the two.
TEST(FillTriangles, ATriangleTwiceInABatchGivesThePictureOfFillingEachInTurn) {
    using Corners6 = std::array<float, 6>;
    const Corners6 a = {2.5f, 1, 14, 6.25f, 4, 15.5f};
    const Corners6 turned = {14, 6.25f, 4, 15.5f, 2.5f, 1};    // the same, begun elsewhere
    const Corners6 mirrored = {2.5f, 1, 4, 15.5f, 14, 6.25f};  // wound the other way
    const Corners6 across = {6, 3, 18.125f, 12, 1, 10};        // overlaps a
    constexpr Colour kA = 0x102030, kOther = 0x405060, kAcross = 0x708090;
    struct Case {
        const char* name;
        std::vector<std::pair<Corners6, Colour>> batch;
    };
    const Case cases[] = {
        {"again, same colour, another between", {{a, kA}, {across, kAcross}, {turned, kA}}},
        {"again, other colour, another between", {{a, kA}, {across, kAcross}, {mirrored, kOther}}},
        {"again at once, then another over it", {{a, kA}, {mirrored, kOther}, {across, kAcross}}},
        {"three times", {{turned, kOther}, {across, kAcross}, {a, kA}, {mirrored, kOther}}},
    };
    for (const double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            const int w = static_cast<int>(22 * scale), h = static_cast<int>(20 * scale);
            Raster raster(kPaleGreen);
            raster.Fit(w, h, scale);
            std::vector<FilledTriangle> batch;
            for (const auto& [t, colour] : c.batch)
                batch.push_back({t[0], t[1], t[2], t[3], t[4], t[5], colour});
            raster.FillTriangles(batch);
            // The test's own fill, each pixel the colour of the last triangle that takes it.
            for (int py = 0; py < h; ++py) {
                for (int px = 0; px < w; ++px) {
                    Colour expected = kPaleGreen;
                    for (const auto& [t, colour] : c.batch) {
                        int64_t x[3], y[3];
                        for (int i = 0; i < 3; ++i) {
                            x[i] = std::llround((t[2 * i] + 0.5) * scale * 256 - 128);
                            y[i] = std::llround((t[2 * i + 1] + 0.5) * scale * 256 - 128);
                        }
                        if (ReferenceTakes(x, y, px, py)) expected = colour;
                    }
                    ASSERT_EQ(raster.At(px, py), expected)
                        << c.name << " at scale " << scale << ", " << px << "," << py;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ostrane
