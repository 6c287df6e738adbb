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

TEST(Shading, TheRampRunsFromItsFirstStopAtTheLowestToItsLastAtTheHighest) {
    // Six stops at 0, 0.2, ..., 1 of the way: teal blue #2A788E, #21918C, #22A884, #44BF70,
    // #7AD151 and lime #BDDF26, written here as 0x00BBGGRR.
    const ColourRamp ramp{-2, 8};
    EXPECT_EQ(ramp.At(-2), 0x8E782Au);
    EXPECT_EQ(ramp.At(-50), 0x8E782Au);
    EXPECT_EQ(ramp.At(8), 0x26DFBDu);
    EXPECT_EQ(ramp.At(1e9), 0x26DFBDu);
    EXPECT_EQ(ramp.At(0), 0x8C9121u);  // a fifth of the way: the second stop
    EXPECT_EQ(ramp.At(6), 0x51D17Au);  // four fifths: the fifth stop
    // Halfway between the first two stops: red (42 + 33) / 2 = 37.5 to 38, green (120 + 145) /
    // 2 = 132.5 to 133, blue (142 + 140) / 2 = 141.
    EXPECT_EQ(ramp.At(-1), 0x8D8526u);
    // Three quarters of the way from the fourth stop to the fifth (at 5.5): red 68 + 0.75 * 54
    // = 108.5 to 109, green 191 + 0.75 * 18 = 204.5 to 205, blue 112 - 0.75 * 31 = 88.75 to 89.
    EXPECT_EQ(ramp.At(5.5), 0x59CD6Du);
    // Without extent every value is the lowest colour; no number too.
    EXPECT_EQ((ColourRamp{3, 3}.At(3)), 0x8E782Au);
    EXPECT_EQ((ColourRamp{0, 0}.At(0)), 0x8E782Au);
    EXPECT_EQ(ramp.At(std::numeric_limits<double>::quiet_NaN()), 0x8E782Au);
}

// Two sections: the first a square of two triangles with corners at z 2, 6, 12.5 and 4, a
// triangle whose corner names no point (z 100 would widen the ramp) and one whose corner is no
// number in the plan; the second a level triangle at z -1.5.
Airfield TwoSections() {
    Airfield field;
    field.numsections = 2;
    SectionRec& a = field.sections[0];
    a.numpoints = 6;
    a.points[0] = {0, 0, 2};
    a.points[1] = {100, 0, 6};
    a.points[2] = {100, 100, 12.5f};
    a.points[3] = {0, 100, 4};
    a.points[4] = {50, 50, 100};
    a.points[5] = {std::numeric_limits<float>::quiet_NaN(), 0, 100};
    a.numelements = 4;
    a.elements[0] = {0, 1, 2};
    a.elements[1] = {0, 2, 3};
    a.elements[2] = {0, 4, 9};
    a.elements[3] = {0, 5, 1};
    SectionRec& b = field.sections[1];
    b.numpoints = 3;
    b.points[0] = {0, 0, -1.5f};
    b.points[1] = {40, 0, -1.5f};
    b.points[2] = {0, 40, -1.5f};
    b.numelements = 1;
    b.elements[0] = {0, 1, 2};
    return field;
}

TEST(Shading, TheRampEndsAreTheLowestAndHighestCornersOfTheTrianglesOnShow) {
    const Airfield field = TwoSections();
    EXPECT_EQ(ShadingRamp(field, 0, Shading::Heights), (ColourRamp{2, 12.5}));
    EXPECT_EQ(ShadingRamp(field, 1, Shading::Heights), (ColourRamp{-1.5, -1.5}));
    EXPECT_EQ(ShadingRamp(field, -1, Shading::Heights), (ColourRamp{-1.5, 12.5}));
    EXPECT_FALSE(ShadingRamp(field, 0, Shading::None));
    EXPECT_FALSE(ShadingRamp(field, 5, Shading::Heights));  // a section with no triangles
    EXPECT_FALSE(ShadingRamp(field, 65, Shading::Heights));

    // Grades from level to the steepest: triangle 0 rises 4 along x and 6.5 along y over 100,
    // sqrt(16 + 42.25) = 7.632 percent; triangle 1 rises 8.5 and 2, sqrt(72.25 + 4) = 8.732.
    const auto grades = ShadingRamp(field, -1, Shading::Slopes);
    ASSERT_TRUE(grades);
    EXPECT_EQ(grades->low, 0);
    EXPECT_NEAR(grades->high, 8.7321246, 1e-6);
    EXPECT_EQ(ShadingRamp(field, 1, Shading::Slopes), (ColourRamp{0, 0}));
}

TEST(Shading, OnlyTrianglesThatCanBeDrawnHaveAValue) {
    const Airfield field = TwoSections();
    const SectionRec& a = field.sections[0];
    EXPECT_EQ(ShadingValue(a, 0, Shading::Heights), (2.0 + 6 + 12.5) / 3);
    EXPECT_EQ(ShadingValue(a, 1, Shading::Heights), (2.0 + 12.5 + 4) / 3);
    EXPECT_NEAR(*ShadingValue(a, 1, Shading::Slopes), 8.7321246, 1e-6);
    for (const Shading s : {Shading::Heights, Shading::Slopes}) {
        EXPECT_FALSE(ShadingValue(a, 2, s));  // a corner outside the points
        EXPECT_FALSE(ShadingValue(a, 3, s));  // a corner that is no number in the plan
        EXPECT_FALSE(ShadingValue(a, 4, s));  // no element 4 in use
    }
    EXPECT_FALSE(ShadingValue(a, 0, Shading::None));
}

}  // namespace
}  // namespace ostrane
