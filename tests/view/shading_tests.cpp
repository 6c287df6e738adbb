#include "view/shading.h"

#include <gtest/gtest.h>

#include <limits>

namespace ostrane {
namespace {

SectionRec Corners(PointRec a, PointRec b, PointRec c) {
    SectionRec sec;
    sec.numpoints = 3;
    sec.points[0] = a;
    sec.points[1] = b;
    sec.points[2] = c;
    return sec;
}

TEST(Shading, MeanHeightOfTheThreeCorners) {
    const SectionRec sec = Corners({0, 0, 1}, {10, 0, 2}, {0, 10, 4.5f});
    EXPECT_EQ(MeanHeight(sec, {0, 1, 2}), 2.5);
    EXPECT_FALSE(MeanHeight(sec, {0, 1, 3}));  // no point 3 in use
    EXPECT_FALSE(MeanHeight(sec, {-1, 1, 2}));
    SectionRec inf = sec;
    inf.points[1].z = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(MeanHeight(inf, {0, 1, 2}));
}

TEST(Shading, GradeIsTheSteepestRiseOfThePlaneInPercent) {
    struct Case {
        SectionRec sec;
        double grade;
    };
    const Case cases[] = {
        {Corners({0, 0, 0}, {100, 0, 3}, {0, 100, 0}), 3},   // 3 up over 100 along x
        {Corners({0, 0, 0}, {100, 0, 3}, {0, 100, 4}), 5},   // 3 and 4 across: 5
        {Corners({0, 0, 7}, {50, 0, 7}, {0, 20, 7}), 0},     // level
        {Corners({0, 0, 0}, {0, 100, 0}, {100, 0, -3}), 3},  // either winding, falling
    };
    for (const Case& c : cases) {
        const auto g = GradePercent(c.sec, {0, 1, 2});
        ASSERT_TRUE(g);
        EXPECT_NEAR(*g, c.grade, 1e-12);
    }
    EXPECT_FALSE(GradePercent(Corners({0, 0, 0}, {5, 5, 1}, {10, 10, 0}), {0, 1, 2}));
    EXPECT_FALSE(GradePercent(Corners({0, 0, 0}, {5, 5, 1}, {10, 10, 0}), {0, 1, 9}));
}

TEST(Shading, TheRampRunsFromItsFirstStopAtTheLowestToItsLastAtTheHighest) {
    const ColourRamp ramp{-2, 6};
    EXPECT_EQ(ramp.At(-2), 0x8B0000u);
    EXPECT_EQ(ramp.At(-50), 0x8B0000u);
    EXPECT_EQ(ramp.At(6), 0x0000FFu);
    EXPECT_EQ(ramp.At(1e9), 0x0000FFu);
    EXPECT_EQ(ramp.At(2), 0x00C000u);  // the middle stop
    // Halfway between the first two stops: blue (0x8B + 0xFF) / 2 = 197, green 255 / 2 = 127.5.
    EXPECT_EQ(ramp.At(-1), 0xC58000u);
    EXPECT_EQ((ColourRamp{3, 3}.At(3)), 0x00C000u);
    EXPECT_EQ(ramp.At(std::numeric_limits<double>::quiet_NaN()), 0x00C000u);
}

}  // namespace
}  // namespace ostrane
