// Zooming about the cursor, the zoom steps, the wheel's notches and the cursor readout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "view/readout.h"
#include "view/transform.h"
#include "view/view_steps.h"
#include "view/view_zoom.h"

namespace ostrane {
namespace {

struct ZoomAboutCase {
    const char* name;
    ViewFrame frame;
    int16_t zoom;
    float sx, sy;
    int16_t xorigin, yorigin;  // the origins after the zoom
    float wx, wy;              // the world point under (sx, sy) afterwards, by the inverse
};

void PrintTo(const ZoomAboutCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomAboutTest : public ::testing::TestWithParam<ZoomAboutCase> {};

// A surface that is not square, so that a width taken for a height shows.
constexpr ViewFrame kView{3000, 300, 200, 600, 400};

TEST_P(ZoomAboutTest, KeepsTheWorldPointUnderTheCursor) {
    const auto& c = GetParam();
    const ViewFrame after = ZoomAbout(c.frame, c.zoom, c.sx, c.sy);
    EXPECT_EQ(after.zoom, c.zoom);
    EXPECT_EQ(after.xorigin, c.xorigin);
    EXPECT_EQ(after.yorigin, c.yorigin);
    EXPECT_EQ(after.scalewidth, c.frame.scalewidth);
    EXPECT_EQ(after.scaleheight, c.frame.scaleheight);
    const WorldPoint w = SurfaceToWorld(c.sx, c.sy, after);
    EXPECT_EQ(w.x, c.wx);
    EXPECT_EQ(w.y, c.wy);
    // Whole-pixel origins keep the point to within half a pixel of where it was.
    const WorldPoint before = SurfaceToWorld(c.sx, c.sy, c.frame);
    const double half_px_x = 0.5 * c.zoom / (c.frame.scalewidth / 2.0);
    const double half_px_y = 0.5 * c.zoom / (c.frame.scaleheight / 2.0);
    if (c.xorigin != INT16_MAX && c.xorigin != INT16_MIN) {
        EXPECT_LE(std::fabs(double{w.x} - before.x), half_px_x);
        EXPECT_LE(std::fabs(double{w.y} - before.y), half_px_y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomAboutTest,
    ::testing::Values(
        // (400, 150) shows world (1000, 750) at zoom 3000; at 2500 the origins move to whole
        // pixels that keep it exactly.
        ZoomAboutCase{"in", kView, 2500, 400, 150, 280, 210, 1000, 750},
        // At 3500 the ideal origins (258.571..., 227.142...) round to 259 and 227: world -2900
        // becomes -2905 and -2850 becomes -2852.5, within half a pixel (5.83 and 8.75 units).
        ZoomAboutCase{"out", kView, 3500, 10, 390, 259, 227, -2905, -2852.5f},
        // Ideal origins of 250.5 and 150.5 go to the even neighbours 250 and 150 (half up would
        // give 251 and 151).
        ZoomAboutCase{"halves to even", kView, 2000, 399, 299, 250, 150, 993.3333f, -1490},
        // A cursor between pixels is taken as it is: the ideal 279.95 rounds to 280.
        ZoomAboutCase{"fraction", kView, 2500, 400.25f, 150, 280, 210, 1002.0833f, 750},
        // The same zoom keeps the origins.
        ZoomAboutCase{"same zoom", {500, 17, -9, 600, 400}, 500, 123, 45, 17, -9, 176.66667f, -135},
        // Far out the origin stops at the 16-bit limit rather than wrapping round.
        ZoomAboutCase{"limit",
                      {1000, 32000, -32000, 600, 400},
                      500,
                      0,
                      0,
                      INT16_MAX,
                      INT16_MIN,
                      -54611.668f,
                      -81920}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(ZoomAbout, LeavesTheOriginsWhereNothingCanBeWorkedOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [from, to, sx] : std::vector<std::tuple<int16_t, int16_t, float>>{
             {0, -500, 100}, {-500, 0, 100}, {3000, 2500, nan}, {3000, 2500, inf}}) {
        const ViewFrame after = ZoomAbout({from, 11, 22, 600, 400}, to, sx, 5);
        EXPECT_EQ(after.zoom, to);
        EXPECT_EQ(after.xorigin, 11);
        EXPECT_EQ(after.yorigin, 22);
    }
}

TEST(ZoomSteps, AreThoseOfTheButtons) {
    struct Case {
        int16_t zoom, in, out;
    };
    for (const Case& c : std::vector<Case>{
             {3000, 2500, 3500},
             {1000, 500, 1500},
             {500, 500, 1000},  // "Zoom +" stops at 500
             {0, -500, 500},    // before any load
             {-500, -1000, 0},
             {32500, 32000, 32500},  // 33000 would leave the 16-bit range
             {-32500, -32500, -32000},
         }) {
        EXPECT_EQ(ZoomedIn(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(ZoomedOut(c.zoom), c.out) << c.zoom;
    }
}

TEST(ZoomByNotches, TakesOneButtonStepPerNotchAboutTheCursor) {
    struct Case {
        const char* name;
        ViewFrame frame;
        int notches;
        float sx, sy;
        ViewFrame after;
    };
    const Case cases[] = {
        {"none", kView, 0, 400, 150, kView},
        {"one in", kView, 1, 400, 150, {2500, 280, 210, 600, 400}},
        // 3000 -> 3500 gives origins (259, 227); 3500 -> 4000 from there (227.875, 247.375).
        // One jump from 3000 to 4000 would give (227.5, 247.5), rounded to (228, 248).
        {"two out, rounded step by step", kView, -2, 10, 390, {4000, 228, 247, 600, 400}},
        // "Zoom +" stops at 500: the origins under the cursor stay where they are.
        {"in past the limit", {1000, 300, 200, 600, 400}, 5, 300, 200, {500, 300, 200, 600, 400}},
        {"out past the 16-bit range",
         {32000, 300, 200, 600, 400},
         std::numeric_limits<int>::min(),
         300,
         200,
         {32500, 300, 200, 600, 400}},
        // Before any load the zoom is 0: the steps go on below it. Nothing can be kept under
        // the cursor from 0 to -500; from -500 to -1000 the origins move to (55.5, 61), the
        // half to the even 56.
        {"from zero", {0, 11, 22, 600, 400}, 2, 100, 100, {-1000, 56, 61, 600, 400}},
    };
    for (const Case& c : cases) {
        const ViewFrame got = ZoomByNotches(c.frame, c.notches, c.sx, c.sy);
        EXPECT_EQ(got.zoom, c.after.zoom) << c.name;
        EXPECT_EQ(got.xorigin, c.after.xorigin) << c.name;
        EXPECT_EQ(got.yorigin, c.after.yorigin) << c.name;
        EXPECT_EQ(got.scalewidth, c.after.scalewidth) << c.name;
        EXPECT_EQ(got.scaleheight, c.after.scaleheight) << c.name;
    }
}

TEST(ViewStep, IsTakenOnlyWithinTheSigned16BitRange) {
    struct Case {
        int16_t value;
        int delta;
        int16_t after;
    };
    for (const Case& c : std::vector<Case>{
             {300, 25, 325},
             {300, -25, 275},
             {32742, 25, 32767},     // reaches the top exactly
             {32743, 25, 32743},     // would pass it
             {-32743, -25, -32768},  // reaches the bottom exactly
             {-32744, -25, -32744},
             {0, -500, -500},
         }) {
        EXPECT_EQ(Stepped(c.value, c.delta), c.after) << c.value << " + " << c.delta;
    }
}

TEST(WheelNotches, ActsPerWholeNotchAndStartsAfreshOnATurnBack) {
    struct Case {
        const char* name;
        std::vector<int> angles;
        std::vector<int> notches;
    };
    const std::vector<Case> cases = {
        {"one notch away", {120}, {1}},
        {"one notch towards", {-120}, {-1}},
        {"two at once", {240}, {2}},
        {"halves add up", {60, 60}, {0, 1}},
        {"a touchpad's small steps", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"the rest waits", {130, 110}, {1, 1}},
        {"a turn back starts afresh", {100, -50, -70}, {0, 0, -1}},
        {"towards with a rest", {-130, -110, 20}, {-1, -1, 0}},
        {"huge angles",
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
         {17895697, 17895697}},
    };
    for (const Case& c : cases) {
        WheelNotches wheel;
        std::vector<int> got;
        for (int a : c.angles)
            got.push_back(wheel.Add(a));
        EXPECT_EQ(got, c.notches) << c.name;
    }
}

TEST(ReadoutText, ShowsThePositionInTheListsFormAndTheZoom) {
    EXPECT_EQ(ReadoutText(WorldPoint{480, -48}, 3000), "x 480  y -48   zoom 3000");
    EXPECT_EQ(ReadoutText(WorldPoint{844.8f, 0.5f}, 500), "x 844.8  y 0.5   zoom 500");
    EXPECT_EQ(ReadoutText(WorldPoint{-1.2345678e8f, 1e-7f}, 32500),
              "x -1.234568E+08  y 1E-07   zoom 32500");
    EXPECT_EQ(ReadoutText(std::nullopt, 3000), "zoom 3000");
    EXPECT_EQ(ReadoutText(std::nullopt, -500), "zoom -500");
}

}  // namespace
}  // namespace ostrane
