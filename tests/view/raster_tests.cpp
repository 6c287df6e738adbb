// The raster core pixel by pixel: tables of pictures, and a seeded comparison with a reference
// written here in exact rational arithmetic, far ends and huge circles included.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "view/raster.h"

namespace ostrane {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using Art = std::vector<std::string>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The picture around (x0, y0): '#' for the colour, '.' for the background, '?' for others.
Art Picture(const Raster& r, int x0, int y0, int w, int h, Colour colour) {
    Art art;
    for (int y = y0; y < y0 + h; ++y) {
        std::string line;
        for (int x = x0; x < x0 + w; ++x) {
            const Colour c = r.At(x, y);
            line += c == colour ? '#' : (c == kPaleGreen ? '.' : '?');
        }
        art.push_back(line);
    }
    return art;
}

// Every pixel that is not background, checking that it has the colour.
Pixels Drawn(const Raster& r, Colour colour) {
    Pixels drawn;
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            const Colour c = r.At(x, y);
            if (c == kPaleGreen) continue;
            EXPECT_EQ(c, colour) << "at " << x << ", " << y;
            drawn.insert({x, y});
        }
    }
    return drawn;
}

// The textbook walk over the whole line, kept to the picture: the clipped line must have
// exactly these pixels. Pixel k along the major axis lies round-half-up(k * minor / major)
// along the minor one, walked from the end with the smaller major coordinate.
Pixels Walk(long x0, long y0, long x1, long y1, int w, int h) {
    const bool x_major = std::labs(x1 - x0) >= std::labs(y1 - y0);
    if (x_major ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const long major = x_major ? x1 - x0 : y1 - y0;
    const long minor = std::labs(x_major ? y1 - y0 : x1 - x0);
    const long step = (x_major ? y1 - y0 : x1 - x0) < 0 ? -1 : 1;
    Pixels pixels;
    long err = major, offset = 0;
    for (long k = 0; k <= major; ++k) {
        const long a = (x_major ? x0 : y0) + k, b = (x_major ? y0 : x0) + step * offset;
        const long x = x_major ? a : b, y = x_major ? b : a;
        if (x >= 0 && y >= 0 && x < w && y < h) pixels.insert({int(x), int(y)});
        err += 2 * minor;
        if (err >= 2 * major) {
            err -= 2 * major;
            ++offset;
        }
    }
    return pixels;
}

class RasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        raster.Fit(625, 625, 1.0);
        raster.Cls();
        raster.TakeChanged();
    }
    Raster raster;
};

TEST_F(RasterTest, ThePictureIsBackgroundUntilDrawnAndAfterCls) {
    Raster fresh;
    fresh.Fit(40, 30, 1.0);
    EXPECT_TRUE(Drawn(fresh, kBlack).empty());
    EXPECT_EQ(fresh.Bits()[0], 0xFFC0FFC0u);  // the words a window system shows as they are

    raster.SetDrawWidth(3);
    raster.Circle(300, 300, 1, kBlack);
    raster.SetDrawWidth(1);
    raster.Line(0, 0, 624, 624, kBlack);
    ASSERT_FALSE(Drawn(raster, kBlack).empty());
    raster.Cls();
    EXPECT_TRUE(Drawn(raster, kBlack).empty());
}

TEST_F(RasterTest, ARadiusOneCircleWithAPenThreeWideIsASolidDot) {
    raster.SetDrawWidth(3);
    raster.Circle(100, 200, 1, kRed);
    EXPECT_EQ(Picture(raster, 97, 197, 7, 7, kRed), Art({
                                                        ".......",
                                                        "..###..",
                                                        ".#####.",
                                                        ".#####.",
                                                        ".#####.",
                                                        "..###..",
                                                        ".......",
                                                    }));
    EXPECT_EQ(Drawn(raster, kRed).size(), 21u);
}

TEST_F(RasterTest, ARadiusTwoCircleWithAPenThreeWideIsARing) {
    raster.SetDrawWidth(3);
    raster.Circle(50, 60, 2, kBlue);
    EXPECT_EQ(Picture(raster, 46, 56, 9, 9, kBlue), Art({
                                                        ".........",
                                                        "...###...",
                                                        "..#####..",
                                                        ".#######.",
                                                        ".###.###.",
                                                        ".#######.",
                                                        "..#####..",
                                                        "...###...",
                                                        ".........",
                                                    }));
}

TEST_F(RasterTest, AThinCircleIsItsOutlineOnly) {
    raster.SetDrawWidth(1);
    raster.Circle(300, 300, 10, kBlack);
    EXPECT_EQ(raster.At(300, 300), kPaleGreen);
    EXPECT_EQ(raster.At(310, 300), kBlack);
    EXPECT_EQ(raster.At(300, 290), kBlack);
    EXPECT_EQ(raster.At(311, 300), kPaleGreen);
    EXPECT_EQ(raster.At(308, 300), kPaleGreen);
}

TEST_F(RasterTest, MarkersAtAndBeyondTheEdgesAreClipped) {
    raster.SetDrawWidth(3);
    raster.Circle(0, 0, 2, kBlue);
    raster.Circle(624, 624, 1, kBlue);
    raster.Circle(-1e9f, 300, 1, kBlue);
    raster.Circle(300, 3e38f, 2, kBlue);
    raster.Circle(kNaN, 5, 1, kBlue);
    raster.Circle(312, 312, 1e6f, kBlue);  // its outline passes far outside
    raster.Circle(312, 312, 1e30f, kBlue);
    raster.Circle(312, 312, -1, kBlue);
    EXPECT_EQ(Picture(raster, 0, 0, 5, 5, kBlue), Art({
                                                      ".###.",
                                                      "####.",
                                                      "###..",
                                                      "##...",
                                                      ".....",
                                                  }));
    EXPECT_EQ(Picture(raster, 622, 622, 3, 3, kBlue), Art({".##", "###", "###"}));
    EXPECT_EQ(Drawn(raster, kBlue).size(), 12u + 8u);
}

// A ring whose outline crosses the picture though its centre lies far outside, and centres
// between pixels, which go to the nearest half pixel.
TEST_F(RasterTest, RingsFarOutAndBetweenPixelsAreExact) {
    raster.SetDrawWidth(1);
    raster.Circle(-1e6f, 100, 1e6f + 10, kBlack);  // reaches x = 10 on row 100
    EXPECT_EQ(raster.At(10, 100), kBlack);
    EXPECT_EQ(raster.At(9, 100), kPaleGreen);
    EXPECT_EQ(raster.At(11, 100), kPaleGreen);

    raster.Cls();
    raster.SetDrawWidth(2);
    raster.Circle(10.5f, 10.5f, 1, kRed);  // centre on the corner of four pixels, outer 2
    EXPECT_EQ(Picture(raster, 8, 8, 6, 6, kRed), Art({
                                                     "......",
                                                     "..##..",
                                                     ".####.",
                                                     ".####.",
                                                     "..##..",
                                                     "......",
                                                 }));
}

TEST_F(RasterTest, ThinLinesAreBresenhamRunsWithBothEnds) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        Pixels want;
    } cases[] = {
        {"shallow",
         10,
         10,
         20,
         14,
         {{10, 10},
          {11, 10},
          {12, 11},
          {13, 11},
          {14, 12},
          {15, 12},
          {16, 12},
          {17, 13},
          {18, 13},
          {19, 14},
          {20, 14}}},
        {"shallow, drawn backwards",
         20,
         14,
         10,
         10,
         {{10, 10},
          {11, 10},
          {12, 11},
          {13, 11},
          {14, 12},
          {15, 12},
          {16, 12},
          {17, 13},
          {18, 13},
          {19, 14},
          {20, 14}}},
        {"steep", 5, 5, 7, 12, {{5, 5}, {5, 6}, {6, 7}, {6, 8}, {6, 9}, {6, 10}, {7, 11}, {7, 12}}},
        {"rising diagonal", 10, 20, 14, 16, {{10, 20}, {11, 19}, {12, 18}, {13, 17}, {14, 16}}},
        {"horizontal", 3, 4, 8, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}},
        {"vertical", 9, 6, 9, 2, {{9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}}},
        {"a single point", 30, 30, 30, 30, {{30, 30}}},
        {"ends between pixels, halves up",
         2.5f,
         3.49f,
         5.5f,
         3.5f,
         {{3, 3}, {4, 3}, {5, 4}, {6, 4}}},
    };
    raster.SetDrawWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raster.Cls();
        raster.Line(c.x1, c.y1, c.x2, c.y2, kBlack);
        EXPECT_EQ(Drawn(raster, kBlack), c.want);
    }
}

TEST_F(RasterTest, LinesReachingOffThePictureKeepTheirPixelsInside) {
    struct Case {
        const char* what;
        long x1, y1, x2, y2;
    } cases[] = {
        {"shallow across", -20000, 300, 20000, 317}, {"through a corner", -5000, -7000, 9000, 9100},
        {"steep across", 310, -30000, 290, 40000},   {"falling diagonal", 700, -50, -50, 700},
        {"in from the left", -333, 17, 200, 601},    {"entirely above", -100, -100, 700, -1},
        {"entirely left", -100, -100, -10, 700},
    };
    raster.SetDrawWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raster.Cls();
        raster.Line(float(c.x1), float(c.y1), float(c.x2), float(c.y2), kBlack);
        EXPECT_EQ(Drawn(raster, kBlack), Walk(c.x1, c.y1, c.x2, c.y2, 625, 625));
    }
}

TEST_F(RasterTest, LinesWithEndsFarOutAreExact) {
    const float big = 2147483648.0f;  // 2^31
    Pixels row100, diagonal, row5;
    for (int i = 0; i < 625; ++i) {
        row100.insert({i, 100});
        diagonal.insert({i, i});
        row5.insert({i, 5});
    }
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        Pixels want;
    } cases[] = {
        {"horizontal, 32-bit ends", -big, 100, big, 100, row100},
        {"diagonal, 32-bit ends", -big, -big, big, big, diagonal},
        {"horizontal, ends at the float limit", 3e38f, 5, -3e38f, 5, row5},
        {"diagonal, ends at the float limit", -3e38f, -3e38f, 3e38f, 3e38f, diagonal},
        {"anti-diagonal through the corner, ends at the float limit",
         -3e38f,
         3e38f,
         3e38f,
         -3e38f,
         {{0, 0}}},
        {"diagonal, one end far", -3e38f, -3e38f, 624, 624, diagonal},
        {"outside, 32-bit ends", -big, -1, big, -1, {}},
        {"outside, ends at the float limit", -3e38f, 626, 3e38f, 626, {}},
        {"not a number", kNaN, 5, 10, 5, {}},
        {"infinite", -kInf, 5, 10, 5, {}},
    };
    raster.SetDrawWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raster.Cls();
        raster.Line(c.x1, c.y1, c.x2, c.y2, kBlack);
        EXPECT_EQ(Drawn(raster, kBlack), c.want);
    }
}

TEST_F(RasterTest, AWidePenDrawsAThickLine) {
    raster.SetDrawWidth(3);
    raster.Line(100, 100, 200, 100, kBlack);
    EXPECT_EQ(Picture(raster, 97, 97, 4, 7, kBlack),
              Art({"....", "....", "..##", "..##", "..##", "....", "...."}));
    EXPECT_EQ(Picture(raster, 199, 97, 5, 7, kBlack),
              Art({".....", ".....", "###..", "###..", "###..", ".....", "....."}));
    EXPECT_EQ(Drawn(raster, kBlack).size(), 103u * 3u);
    // Along the picture's edge only the inside part of the pen is drawn.
    raster.Cls();
    raster.Line(-50, 0, 700, 0, kBlack);
    EXPECT_EQ(Drawn(raster, kBlack).size(), 625u * 2u);
}

// At two device pixels per surface pixel a surface pixel is a 2 x 2 block, a marker's centre
// the corner of four device pixels, and a line one surface pixel wide covers both rows.
// The rubber band: the outline's pixels whose x + y is even, and nothing else touched.
TEST(RasterBand, ADottedRectangleSetsEveryOtherPixelOfItsOutlineOnly) {
    struct Case {
        const char* what;
        double scale;
        float x1, y1, x2, y2;
        Pixels black;
    };
    const Case cases[] = {
        {"inside", 1, 2, 1, 6, 4, {{3, 1}, {5, 1}, {2, 2}, {6, 2}, {2, 4}, {4, 4}, {6, 4}}},
        {"corners the other way",
         1,
         6,
         4,
         2,
         1,
         {{3, 1}, {5, 1}, {2, 2}, {6, 2}, {2, 4}, {4, 4}, {6, 4}}},
        {"cut by the edges", 1, -5, -5, 3, 3, {{3, 1}, {1, 3}, {3, 3}}},
        {"wholly outside", 1, 30, 30, 40, 40, {}},
        {"not a number", 1, NAN, 1, 6, 4, {}},
        // Device corners 2v + 1: x 3 to 7, y 3 to 5, one device pixel wide.
        {"double scale", 2, 1, 1, 3, 2, {{3, 3}, {5, 3}, {7, 3}, {3, 5}, {5, 5}, {7, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Raster r;
        const int w = static_cast<int>(20 * c.scale), h = static_cast<int>(10 * c.scale);
        r.Fit(w, h, c.scale);
        r.Cls();
        // Before the band: a red line along row 1, the rest background.
        r.SetDrawWidth(1);
        r.Line(0, 1, 19, 1, kRed);
        std::vector<Colour> want(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                want[static_cast<size_t>(y) * w + x] = r.At(x, y);
        }
        for (const auto& [x, y] : c.black)
            want[static_cast<size_t>(y) * w + x] = kBlack;
        r.TakeChanged();
        r.DottedRect(c.x1, c.y1, c.x2, c.y2, kBlack);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(r.At(x, y), want[static_cast<size_t>(y) * w + x]) << x << ", " << y;
        }
        const PixelBox box = r.TakeChanged();
        for (const auto& [x, y] : c.black)
            EXPECT_TRUE(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1);
    }
}

TEST(RasterAtDoubleScale, MarkersAndLinesAreDrawnAtTheDeviceDensity) {
    Raster raster;
    raster.Fit(200, 160, 2.0);
    raster.SetDrawWidth(3);
    raster.Circle(20, 20, 1, kRed);
    EXPECT_EQ(Picture(raster, 35, 35, 12, 12, kRed), Art({
                                                         "............",
                                                         "....####....",
                                                         "..########..",
                                                         "..########..",
                                                         ".##########.",
                                                         ".##########.",
                                                         ".##########.",
                                                         ".##########.",
                                                         "..########..",
                                                         "..########..",
                                                         "....####....",
                                                         "............",
                                                     }));
    raster.SetDrawWidth(1);
    raster.Line(5, 30, 50, 30, kBlack);
    EXPECT_EQ(Picture(raster, 8, 59, 4, 4, kBlack), Art({"....", "..##", "..##", "...."}));
    EXPECT_EQ(Picture(raster, 99, 59, 5, 4, kBlack), Art({".....", "###..", "###..", "....."}));
}

// The picture around (x0, y0) in letters: r red, b blue, k black, '.' background, '?' others.
Art Colours(const Raster& r, int x0, int y0, int w, int h) {
    Art art;
    for (int y = y0; y < y0 + h; ++y) {
        std::string line;
        for (int x = x0; x < x0 + w; ++x) {
            const Colour c = r.At(x, y);
            line += c == kRed         ? 'r'
                    : c == kBlue      ? 'b'
                    : c == kBlack     ? 'k'
                    : c == kPaleGreen ? '.'
                                      : '?';
        }
        art.push_back(line);
    }
    return art;
}

// Sections drawn in one call at whole scales, worked out by hand. A whole surface pixel x has
// its device anchor at scale x + (scale - 1) / 2 rounded down; a side's pen is `scale` pixels:
// at 2 the 2 x 2 block right of and below the walk's pixel, at 3 the 3 x 3 block around it.
TEST(RasterSectionAtWholeScales, DrawsTheHandWorkedPictures) {
    struct Case {
        const char* what;
        int scale;
        std::vector<float> x, y;
        std::vector<uint8_t> markers;
        int x0, y0;
        Art want;
    };
    const Case cases[] = {
        // Device ends (4, 2) and (10, 2).
        {"scale 2, along a row",
         2,
         {2, 5},
         {1, 1},
         {},
         3,
         1,
         {"..........", ".kkkkkkkk.", ".kkkkkkkk.", ".........."}},
        // Device ends (2, 2) and (6, 4): the walk (2, 2) (3, 3) (4, 3) (5, 4) (6, 4).
        {"scale 2, a shallow slope",
         2,
         {1, 3},
         {1, 2},
         {},
         1,
         1,
         {"........", ".kk.....", ".kkkk...", "..kkkkk.", "....kkk.", "........"}},
        // The centre on the corner of four pixels at (40.5, 40.5), the pen 6 wide: a solid disc
        // of radius 5.
        {"scale 2, a marker",
         2,
         {20},
         {20},
         {0},
         35,
         35,
         {
             "............",
             "....rrrr....",
             "..rrrrrrrr..",
             "..rrrrrrrr..",
             ".rrrrrrrrrr.",
             ".rrrrrrrrrr.",
             ".rrrrrrrrrr.",
             ".rrrrrrrrrr.",
             "..rrrrrrrr..",
             "..rrrrrrrr..",
             "....rrrr....",
             "............",
         }},
        // Device ends (4, 4) and (7, 10): the walk (4, 4) (5, 5) (5, 6) (6, 7) (6, 8) (7, 9)
        // (7, 10).
        {"scale 3, a steep slope",
         3,
         {1, 2},
         {1, 3},
         {},
         2,
         2,
         {"........", ".kkk....", ".kkkk...", ".kkkk...", "..kkkk..", "..kkkk..", "...kkkk.",
          "...kkkk.", "....kkk.", "....kkk.", "........"}},
        // The marker centred on device pixel (13, 13), the pen 9 wide: a solid disc of radius
        // 7.5, rows 2, 4, 5, 6, 6, 7, 7, 7 pixels each way from the middle. The side from (13,
        // 13) to (25, 13) over it, rows 12 to 14 from column 12 to 26.
        {"scale 3, a marker under a side",
         3,
         {4, 8},
         {4, 4},
         {0},
         5,
         5,
         {
             ".......................",
             "......rrrrr............",
             "....rrrrrrrrr..........",
             "...rrrrrrrrrrr.........",
             "..rrrrrrrrrrrrr........",
             "..rrrrrrrrrrrrr........",
             ".rrrrrrrrrrrrrrr.......",
             ".rrrrrrkkkkkkkkkkkkkkk.",
             ".rrrrrrkkkkkkkkkkkkkkk.",
             ".rrrrrrkkkkkkkkkkkkkkk.",
             ".rrrrrrrrrrrrrrr.......",
             "..rrrrrrrrrrrrr........",
             "..rrrrrrrrrrrrr........",
             "...rrrrrrrrrrr.........",
             "....rrrrrrrrr..........",
             "......rrrrr............",
             ".......................",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Raster raster;
        raster.Fit(60 * c.scale, 50 * c.scale, c.scale);
        // One side from slot 0 to slot 1 and back, when there are two slots.
        const ElementRec side[1] = {{0, 1, 1}};
        SectionStrokes s;
        s.x = c.x.data();
        s.y = c.y.data();
        s.numslots = static_cast<int>(c.x.size());
        s.markers = c.markers;
        if (c.x.size() == 2) s.triangles = side;
        raster.DrawSection(s);
        EXPECT_EQ(Colours(raster, c.x0, c.y0, static_cast<int>(c.want[0].size()),
                          static_cast<int>(c.want.size())),
                  c.want);
        // Nothing else is drawn.
        int drawn = 0;
        for (int y = 0; y < raster.Height(); ++y) {
            for (int x = 0; x < raster.Width(); ++x)
                drawn += raster.At(x, y) != kPaleGreen;
        }
        int want_drawn = 0;
        for (const std::string& row : c.want)
            want_drawn += static_cast<int>(
                std::count_if(row.begin(), row.end(), [](char ch) { return ch != '.'; }));
        EXPECT_EQ(drawn, want_drawn);
    }
}

TEST(RasterFit, KeepsThePictureAtItsSurfacePositionAndMarksAllChanged) {
    Raster raster;
    raster.Fit(30, 20, 1.0);
    raster.SetDrawWidth(1);
    raster.Line(2, 3, 2, 3, kBlack);
    raster.Fit(50, 10, 1.0);
    EXPECT_EQ(raster.At(2, 3), kBlack);
    EXPECT_EQ(raster.TakeChanged(), (PixelBox{0, 0, 49, 9}));
    raster.Fit(100, 20, 2.0);
    EXPECT_EQ(Picture(raster, 3, 5, 4, 4, kBlack), Art({"....", ".##.", ".##.", "...."}));
}

// Every pixel that differs from the background was reported changed, and a Cls clears what was
// drawn: the widget repaints only the reported box.
TEST(RasterChanges, TheChangedBoxCoversEveryChangedPixel) {
    Raster raster;
    raster.Fit(61, 47, 1.0);
    raster.TakeChanged();
    std::mt19937 random(14);
    std::uniform_real_distribution<float> pos(-20, 80);
    std::vector<uint32_t> before(raster.Bits(), raster.Bits() + 61 * 47);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        if (round % 7 == 0) raster.Cls();
        raster.SetDrawWidth(static_cast<int16_t>(1 + round % 4));
        if (round % 2 == 0) {
            raster.Line(pos(random), pos(random), pos(random), pos(random), kBlack);
        } else {
            raster.Circle(pos(random), pos(random), pos(random) / 8, kRed);
        }
        const PixelBox box = raster.TakeChanged();
        for (int y = 0; y < 47; ++y) {
            for (int x = 0; x < 61; ++x) {
                const bool inside = x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
                if (raster.Bits()[y * 61 + x] != before[y * 61 + x]) {
                    ASSERT_TRUE(inside) << x << ", " << y;
                }
            }
        }
        before.assign(raster.Bits(), raster.Bits() + 61 * 47);
    }
}

// The reference: the same rules in exact rational arithmetic, pixel by pixel, sharing nothing
// with the raster's integer and floating-point shortcuts.
mpq_class Exact(double v) {
    return mpq_class(v);
}

mpz_class Floor(const mpq_class& q) {
    mpz_class f;
    mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return f;
}

int PenOf(int16_t width, int scale) {
    return std::max<int>(1, width) * scale;
}

Pixels ReferenceLine(float x1, float y1, float x2, float y2, int16_t width, int scale, int w,
                     int h) {
    Pixels pixels;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return pixels;
    }
    const int pen = PenOf(width, scale);
    const mpq_class shift = pen % 2 == 0 ? mpq_class(1) : mpq_class(1, 2);
    auto end = [&](float v) {
        return Floor((Exact(v) + mpq_class(1, 2)) * scale - shift + mpq_class(1, 2));
    };
    mpz_class ax = end(x1), ay = end(y1), bx = end(x2), by = end(y2);
    const bool x_major = abs(bx - ax) >= abs(by - ay);
    if (x_major ? bx < ax : by < ay) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const mpz_class a0 = x_major ? ax : ay, a1 = x_major ? bx : by;
    const mpz_class b0 = x_major ? ay : ax, b1 = x_major ? by : bx;
    const mpz_class major = a1 - a0, minor = abs(b1 - b0);
    const int step = sgn(mpz_class(b1 - b0));
    const int reach = pen;  // walk pixels further out than this touch nothing inside
    const int limit = (x_major ? w : h) + reach;
    for (int a = -reach; a < limit; ++a) {
        if (a < a0 || a > a1) continue;
        const mpz_class k = a - a0;
        mpz_class offset = 0;
        if (major > 0) {
            const mpq_class q(2 * k * minor + major, 2 * major);
            offset = Floor(q);
        }
        const mpz_class b = b0 + step * offset;
        if (b < -reach || b > (x_major ? h : w) + reach) continue;
        const int bi = static_cast<int>(b.get_si());
        const int px = x_major ? a : bi, py = x_major ? bi : a;
        if (pen == 1) {
            if (px >= 0 && py >= 0 && px < w && py < h) pixels.insert({px, py});
            continue;
        }
        // A solid pen: the pixels within pen / 2 of its centre, which for an even pen lies on
        // the corner below and right of the walk's pixel.
        const int phase = pen % 2 == 0 ? 1 : 0;
        for (int qy = py - pen; qy <= py + pen; ++qy) {
            for (int qx = px - pen; qx <= px + pen; ++qx) {
                const int dx = 2 * qx - (2 * px + phase), dy = 2 * qy - (2 * py + phase);
                if (dx * dx + dy * dy <= pen * pen && qx >= 0 && qy >= 0 && qx < w && qy < h) {
                    pixels.insert({qx, qy});
                }
            }
        }
    }
    return pixels;
}

Pixels ReferenceCircle(float x, float y, float radius, int16_t width, int scale, int w, int h) {
    Pixels pixels;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) || radius < 0) {
        return pixels;
    }
    const mpq_class pen = std::max<int>(1, width) * scale;
    const mpq_class outer = Exact(radius) * scale + pen / 2,
                    inner = Exact(radius) * scale - pen / 2;
    const mpq_class cx = (Exact(x) + mpq_class(1, 2)) * scale - mpq_class(1, 2);
    const mpq_class cy = (Exact(y) + mpq_class(1, 2)) * scale - mpq_class(1, 2);
    const mpq_class limit = Exact(std::ldexp(1.0, 48));
    if (outer > limit || abs(cx) > limit || abs(cy) > limit) return pixels;  // refused
    const mpz_class hx = Floor(2 * cx + mpq_class(1, 2)), hy = Floor(2 * cy + mpq_class(1, 2));
    const mpq_class out2 = 4 * outer * outer, in2 = 4 * inner * inner;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const mpz_class dx = 2 * px - hx, dy = 2 * py - hy;
            const mpq_class d2 = dx * dx + dy * dy;
            if (d2 <= out2 && (inner <= 0 || d2 >= in2)) pixels.insert({px, py});
        }
    }
    return pixels;
}

// Positions from near the picture to the ends of the float range, fractions included.
class Positions {
  public:
    explicit Positions(unsigned seed) : random_(seed) {}
    float Next() {
        switch (Pick(8)) {
            case 0:
                return static_cast<float>(Pick(60)) - 10;  // whole pixels near the picture
            case 1:
                return std::uniform_real_distribution<float>(-15, 55)(random_);
            case 2:
                return static_cast<float>(Pick(80)) / 2 - 10;  // halves
            case 3:
                return Signed(std::ldexp(1.0f, static_cast<int>(Pick(128))));
            case 4:
                return Signed(std::uniform_real_distribution<float>(1, 3.4e38f)(random_));
            case 5:
                return Signed(std::ldexp(1.0f, 40 + static_cast<int>(Pick(20)))) + Pick(40);
            case 6:
                return Signed(std::uniform_real_distribution<float>(50, 1e7f)(random_));
            default:
                return std::uniform_real_distribution<float>(-3000, 3000)(random_);
        }
    }
    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

  private:
    float Signed(float v) { return Pick(2) ? v : -v; }
    std::mt19937 random_;
};

std::string Describe(const char* what, std::initializer_list<float> values, int width, int scale) {
    std::ostringstream text;
    text.precision(9);
    text << what;
    for (float v : values)
        text << ' ' << v;
    text << " width " << width << " scale " << scale;
    return text.str();
}

// A small picture that is not square, so that width and height trading places shows.
constexpr int kW = 37, kH = 23;

TEST(RasterAgainstReference, LinesMatchPixelForPixel) {
    Positions pos(20241);
    for (int scale : {1, 2}) {
        Raster raster;
        raster.Fit(kW * scale, kH * scale, scale);
        for (int i = 0; i < 1500; ++i) {
            float v[4];
            for (float& c : v)
                c = pos.Next();
            // Lines that cross the picture from far away, through a pixel inside it.
            if (i % 3 == 0) {
                const float px = static_cast<float>(pos.Pick(kW)),
                            py = static_cast<float>(pos.Pick(kH));
                v[2] = 2 * px - v[0];
                v[3] = 2 * py - v[1];
            }
            const auto width = static_cast<int16_t>(i % 5 == 0 ? 1 + pos.Pick(4) : 1);
            SCOPED_TRACE(Describe("line", {v[0], v[1], v[2], v[3]}, width, scale));
            raster.Cls();
            raster.SetDrawWidth(width);
            raster.Line(v[0], v[1], v[2], v[3], kBlack);
            ASSERT_EQ(Drawn(raster, kBlack),
                      ReferenceLine(v[0], v[1], v[2], v[3], width, scale, kW * scale, kH * scale));
        }
    }
}

TEST(RasterAgainstReference, CirclesMatchPixelForPixel) {
    Positions pos(777);
    for (int scale : {1, 2}) {
        Raster raster;
        raster.Fit(kW * scale, kH * scale, scale);
        for (int i = 0; i < 600; ++i) {
            float x = pos.Next(), y = pos.Next();
            float radius = 0;
            switch (pos.Pick(4)) {
                case 0:
                    radius = static_cast<float>(pos.Pick(6)) / 2;
                    break;
                case 1:
                    radius = static_cast<float>(pos.Pick(30000)) / 1000 + 1.0f / 1024;
                    break;
                case 2:  // a ring from far away that may cross the picture
                    x = static_cast<float>(pos.Pick(kW));
                    radius = std::fabs(pos.Next());
                    x -= radius;
                    y = static_cast<float>(pos.Pick(kH));
                    break;
                default:
                    radius = pos.Next();
            }
            const auto width = static_cast<int16_t>(pos.Pick(5));
            SCOPED_TRACE(Describe("circle", {x, y, radius}, width, scale));
            raster.Cls();
            raster.SetDrawWidth(width);
            raster.Circle(x, y, radius, kRed);
            ASSERT_EQ(Drawn(raster, kRed),
                      ReferenceCircle(x, y, radius, width, scale, kW * scale, kH * scale));
        }
    }
}

// The batched form against the same calls one by one, at scales 1, 2 and 3: every pixel
// and colour, markers and highlight, triangles sharing sides and corners naming no slot,
// positions off the picture, far out, between pixels or not numbers.
TEST(RasterSection, DrawsTheSamePixelsAsTheSingleCalls) {
    Positions pos(5);
    for (int scale : {1, 2, 3}) {
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(round);
            float xs[256], ys[256];
            for (int k = 0; k < 256; ++k) {
                const bool near = pos.Pick(4) != 0;
                xs[k] = near ? static_cast<float>(pos.Pick(kW + 8)) - 4 : pos.Next();
                ys[k] = near ? static_cast<float>(pos.Pick(kH + 8)) - 4 : pos.Next();
            }
            // Points on top of each other, as the two faces of a surface have them.
            for (int k = 128; k < 256; ++k) {
                if (pos.Pick(2)) {
                    xs[k] = xs[k - 128];
                    ys[k] = ys[k - 128];
                }
            }
            // And some that cannot be drawn.
            for (int k = 0; k < 256; k += 37)
                xs[k] = ys[k] = kNaN;
            std::vector<uint8_t> markers;
            std::vector<ElementRec> triangles;
            const unsigned nm = pos.Pick(40), nt = pos.Pick(30);
            for (unsigned i = 0; i < nm; ++i)
                markers.push_back(static_cast<uint8_t>(pos.Pick(256)));
            auto corner = [&]() -> int16_t {
                // Now and then a corner that names no slot.
                const int c = pos.Pick(20) == 0 ? 240 + static_cast<int>(pos.Pick(30))
                                                : static_cast<int>(pos.Pick(256));
                return static_cast<int16_t>(pos.Pick(40) == 0 ? c - 300 : c);
            };
            for (unsigned i = 0; i < nt; ++i) {
                const ElementRec t{corner(), corner(), corner()};
                triangles.push_back(t);
                // A triangle sharing a side with it, and the same triangle of the other face.
                if (pos.Pick(3) == 0) triangles.push_back({t.p2, t.p1, corner()});
                if (pos.Pick(3) == 0) {
                    triangles.push_back({static_cast<int16_t>(t.p1 ^ 128),
                                         static_cast<int16_t>(t.p2 ^ 128),
                                         static_cast<int16_t>(t.p3 ^ 128)});
                }
            }
            SectionStrokes strokes;
            strokes.x = xs;
            strokes.y = ys;
            strokes.numslots = 256;
            strokes.markers = markers;
            // A highlighted marker among the others, none, or a slot without a marker.
            const unsigned pick = pos.Pick(3);
            strokes.highlighted = pick == 0 || markers.empty() ? -1
                                  : pick == 1                  ? markers[pos.Pick(nm)]
                                                               : static_cast<int>(pos.Pick(256));
            // Now and then many highlighted slots, as a selection of many points gives.
            bool many[256] = {};
            if (round % 2 == 1) {
                for (bool& b : many)
                    b = pos.Pick(4) == 0;
                strokes.also_highlighted = many;
            }
            strokes.marker_width = static_cast<int16_t>(round % 3 == 0 ? 1 + pos.Pick(3) : 3);
            strokes.marker = {round % 4 == 0 ? 0.5f : 1.0f, kRed};
            strokes.highlight = {2, kBlue};
            strokes.triangles = triangles;
            strokes.side_width = static_cast<int16_t>(round % 5 == 0 ? 2 : 1);
            strokes.side_colour = kBlack;

            // Above scale 1, now and then a device pixel more than the surface pixels fill, so
            // that a side's pen may reach past the last column and row.
            const int extra = scale > 1 ? round / 2 % 2 : 0;
            Raster batched, single;
            for (Raster* r : {&batched, &single}) {
                r->Fit(kW * scale + extra, kH * scale + extra, scale);
                r->SetDrawWidth(7);
                r->TakeChanged();
            }
            batched.DrawSection(strokes);
            const PixelBox box = batched.TakeChanged();
            for (int y = 0; y < batched.Height(); ++y) {
                for (int x = 0; x < batched.Width(); ++x) {
                    if (batched.At(x, y) == kPaleGreen) continue;
                    ASSERT_TRUE(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1);
                }
            }
            if (!markers.empty()) single.SetDrawWidth(strokes.marker_width);
            for (uint8_t k : markers) {
                const bool lit = k == strokes.highlighted || (strokes.also_highlighted && many[k]);
                const MarkerStyle& st = lit ? strokes.highlight : strokes.marker;
                single.Circle(xs[k], ys[k], st.radius, st.colour);
            }
            if (!triangles.empty()) single.SetDrawWidth(strokes.side_width);
            for (const ElementRec& t : triangles) {
                if (t.p1 < 0 || t.p2 < 0 || t.p3 < 0 || t.p1 > 255 || t.p2 > 255 || t.p3 > 255) {
                    continue;
                }
                single.Line(xs[t.p1], ys[t.p1], xs[t.p2], ys[t.p2], kBlack);
                single.Line(xs[t.p2], ys[t.p2], xs[t.p3], ys[t.p3], kBlack);
                single.Line(xs[t.p3], ys[t.p3], xs[t.p1], ys[t.p1], kBlack);
            }
            ASSERT_TRUE(std::equal(batched.Bits(),
                                   batched.Bits() + batched.Width() * batched.Height(),
                                   single.Bits()));
            // The pen width left behind is the one the calls leave.
            batched.Line(3, 3, 20, 9, kBlack);
            single.Line(3, 3, 20, 9, kBlack);
            ASSERT_TRUE(std::equal(batched.Bits(),
                                   batched.Bits() + batched.Width() * batched.Height(),
                                   single.Bits()));
        }
    }
}

// One picture drawing section after section, as the plan view does, while the marker styles,
// the pen, the picture's width and the scale change between them: each drawing as the single
// calls make it on a picture of its own.
TEST(RasterSection, EachSectionIsDrawnInItsOwnStyleAfterAnother) {
    struct Step {
        int width, height;
        double scale;
        float radius, highlight_radius;
        int16_t pen;
        int highlighted;
    };
    const Step steps[] = {
        {40, 30, 1, 1, 2, 3, -1}, {40, 30, 1, 1, 2, 3, 1},  {40, 30, 1, 2, 2, 3, -1},
        {40, 30, 1, 2, 2, 1, -1}, {40, 30, 1, 2, 3, 1, 2},  {52, 30, 1, 2, 3, 1, 2},
        {52, 30, 1, 2, 3, 1, -1}, {80, 60, 1, 2, 3, 1, -1}, {80, 60, 2, 2, 3, 1, -1},
        {81, 60, 2, 2, 3, 1, -1}, {81, 60, 2, 1, 2, 3, 0},  {120, 90, 3, 1, 2, 3, -1},
        {40, 30, 1, 1, 2, 3, -1},
    };
    const float xs[4] = {5, 9, 14, 9}, ys[4] = {6, 6, 11, 6};
    const uint8_t markers[4] = {0, 1, 2, 3};
    const ElementRec triangles[1] = {{0, 1, 2}};
    Raster batched;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.width) + " wide, radius " + std::to_string(step.radius) +
                     ", pen " + std::to_string(step.pen));
        Raster single;
        batched.Fit(step.width, step.height, step.scale);
        single.Fit(step.width, step.height, step.scale);
        batched.Cls();
        SectionStrokes s;
        s.x = xs;
        s.y = ys;
        s.numslots = 4;
        s.markers = markers;
        s.highlighted = step.highlighted;
        s.marker_width = step.pen;
        s.marker = {step.radius, kRed};
        s.highlight = {step.highlight_radius, kBlue};
        s.triangles = triangles;
        batched.DrawSection(s);
        DrawSectionCallByCall(s, single);
        for (int y = 0; y < step.height; ++y) {
            for (int x = 0; x < step.width; ++x)
                ASSERT_EQ(batched.At(x, y), single.At(x, y)) << x << ", " << y;
        }
    }
}

// The section as its description says, drawn by the rational reference of the single calls
// above, which shares no line or circle code with the raster: each pixel's colour, the last
// primitive over it winning.
std::vector<Colour> ReferenceSection(const SectionStrokes& s, int scale, int w, int h) {
    std::vector<Colour> picture(static_cast<size_t>(w) * h, kPaleGreen);
    auto paint = [&](const Pixels& pixels, Colour colour) {
        for (const auto& [x, y] : pixels)
            picture[static_cast<size_t>(y) * w + x] = colour;
    };
    for (const uint8_t k : s.markers) {
        const MarkerStyle& style = k == s.highlighted ? s.highlight : s.marker;
        paint(ReferenceCircle(s.x[k], s.y[k], style.radius, s.marker_width, scale, w, h),
              style.colour);
    }
    for (const ElementRec& t : s.triangles) {
        const int corners[3] = {t.p1, t.p2, t.p3};
        if (std::any_of(corners, corners + 3, [&](int c) { return c < 0 || c >= s.numslots; })) {
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            const int a = corners[i], b = corners[(i + 1) % 3];
            paint(ReferenceLine(s.x[a], s.y[a], s.x[b], s.y[b], s.side_width, scale, w, h),
                  s.side_colour);
        }
    }
    return picture;
}

// Draws the section in one call on a fresh picture; checks every pixel against the reference
// and that the changed box covers every pixel drawn.
void ExpectSectionAsReference(const SectionStrokes& s, int scale) {
    const int w = kW * scale, h = kH * scale;
    Raster batched;
    batched.Fit(w, h, scale);
    batched.TakeChanged();
    batched.DrawSection(s);
    const PixelBox box = batched.TakeChanged();
    const std::vector<Colour> expected = ReferenceSection(s, scale, w, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = batched.At(x, y);
            if (c != expected[static_cast<size_t>(y) * w + x] && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << c
                              << " instead of " << expected[static_cast<size_t>(y) * w + x];
            }
            if (c != kPaleGreen) {
                EXPECT_TRUE(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1)
                    << x << ", " << y << " outside the changed box";
            }
        }
    }
}

// Sides whose ends lie on the picture's last column and row, or just past them: only the
// pixels on the picture are drawn, none wrapped onto the next row or stored past the last.
TEST(RasterSection, SidesAtAndJustPastTheEdgesDrawOnlyThePicturesPixels) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
    } cases[] = {
        {"ending one column past the right edge", 30, 10, kW, 10},
        {"on the last row, ending one column past the right edge", 30, kH - 1, kW, kH - 1},
        {"on the last row, ending on the last column", 30, kH - 1, kW - 1, kH - 1},
        {"the whole last row and one column past", 0, kH - 1, kW, kH - 1},
        {"sloping onto the last row, ending one column past", 0, kH - 2, kW, kH - 1},
        {"steep, ending one column past on the last row", kW - 2, 10, kW, kH - 1},
        {"down the last column, ending one row past the bottom", kW - 1, 15, kW - 1, kH},
        {"into the corner one past both edges", kW - 8, kH - 8, kW, kH},
        {"wholly one column past the right edge", kW, 0, kW, kH - 1},
        {"across the picture from corner to corner", 0, 0, kW - 1, kH - 1},
    };
    for (const Case& c : cases) {
        for (const bool with_markers : {false, true}) {
            SCOPED_TRACE(c.what + std::string(with_markers ? ", with markers" : ""));
            const float xs[2] = {c.x1, c.x2}, ys[2] = {c.y1, c.y2};
            const uint8_t markers[2] = {0, 1};
            // A triangle with two corners on one slot: the side there and back, and a dot.
            const ElementRec triangles[2] = {{0, 1, 1}, {1, 0, 0}};
            SectionStrokes s;
            s.x = xs;
            s.y = ys;
            s.numslots = 2;
            if (with_markers) s.markers = markers;
            s.triangles = triangles;
            ExpectSectionAsReference(s, 1);
        }
    }
}

// Seeded random sections against the reference: slots on and around the picture's edges
// (whole pixels, halves, fractions, now and then far out or not numbers), markers of both
// styles, shared sides and corners naming no slot.
TEST(RasterSection, DrawsTheReferencesPixels) {
    Positions pos(1717);
    for (int scale : {1, 2}) {
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            constexpr int kSlots = 24;
            float xs[kSlots], ys[kSlots];
            auto near = [&](int size) {
                switch (pos.Pick(4)) {
                    case 0:  // the first and last two columns or rows, and one past
                        return static_cast<float>(pos.Pick(2) ? size - 2 + pos.Pick(3)
                                                              : pos.Pick(2)) -
                               static_cast<float>(pos.Pick(2));
                    case 1:
                        return static_cast<float>(pos.Pick(2 * size + 6)) / 2 - 1;
                    case 2:
                        return pos.Next();
                    default:
                        return static_cast<float>(pos.Pick(size + 4)) - 2;
                }
            };
            for (int k = 0; k < kSlots; ++k) {
                xs[k] = near(kW);
                ys[k] = near(kH);
            }
            if (pos.Pick(4) == 0) xs[pos.Pick(kSlots)] = kNaN;
            std::vector<uint8_t> markers;
            for (unsigned i = 0, n = pos.Pick(10); i < n; ++i)
                markers.push_back(static_cast<uint8_t>(pos.Pick(kSlots)));
            std::vector<ElementRec> triangles;
            auto corner = [&] {
                return static_cast<int16_t>(pos.Pick(30) == 0 ? kSlots + pos.Pick(3)
                                                              : pos.Pick(kSlots));
            };
            for (unsigned i = 0, n = 1 + pos.Pick(12); i < n; ++i) {
                const ElementRec t{corner(), corner(), corner()};
                triangles.push_back(t);
                if (pos.Pick(3) == 0) triangles.push_back({t.p2, t.p1, corner()});
            }
            SectionStrokes s;
            s.x = xs;
            s.y = ys;
            s.numslots = kSlots;
            s.markers = markers;
            s.highlighted = markers.empty() || pos.Pick(2) ? -1 : markers[pos.Pick(markers.size())];
            s.marker_width = static_cast<int16_t>(round % 4 == 0 ? 1 + pos.Pick(3) : 3);
            s.marker = {round % 5 == 0 ? 0.5f : 1.0f, kRed};
            s.triangles = triangles;
            s.side_width = static_cast<int16_t>(round % 6 == 0 ? 2 : 1);
            ExpectSectionAsReference(s, scale);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace ostrane
