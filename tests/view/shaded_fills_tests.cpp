// The triangles' fills under the plan view while heights or slopes are shown: where, in which
// colour, before every marker and outline, and none at all while neither is shown.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "tests/support/airfield_testing.h"
#include "tests/view/fakes.h"
#include "view/draw_airfield.h"

namespace ostrane {
namespace {

using test::FakePlanView;
using test::SquaresView;
using test::TwoSquareSections;

class ShadingPlanView : public FakePlanView {
  public:
    Shading shading = Shading::Heights;
    Shading ShownShading() override { return shading; }
};

// The two squares, with a third triangle whose corner names no point. Section 0's corners
// stand at z 0, 3, 6 and 9, section 1's all at 12.
std::unique_ptr<Airfield> TwoSections() {
    auto f = TwoSquareSections();
    for (int s = 0; s < 2; ++s) {
        SectionRec& sec = f->sections[s];
        for (int k = 0; k < 4; ++k)
            sec.points[k].z = s == 0 ? 3.0f * static_cast<float>(k) : 12.0f;
        sec.numelements = 3;
        sec.elements[2] = {0, 3, 4};
    }
    return f;
}

TEST(ShadedFills, OneSectionsHeightsOnTheRampOfItsCorners) {
    auto field = TwoSections();
    ShadingPlanView c;
    DrawAirfield(*field, SquaresView(), 0, c);
    // The ramp runs from z 0 to 9. Triangle 0's mean 3 lies a third of the way, two thirds from
    // the second stop (#21918C) to the third (#22A884): red 33.67 to 34, green 160.33 to 160,
    // blue 134.67 to 135. Triangle 1's mean 6 lies two thirds of the way, a third from the
    // fourth stop (#44BF70) to the fifth (#7AD151): red 86, green 197, blue 101.67 to 102.
    ASSERT_EQ(c.surface.fills.size(), 2u);
    EXPECT_EQ(c.surface.fills[0], (FilledTriangle{312, 312, 343, 312, 312, 281, 0x87A022}));
    EXPECT_EQ(c.surface.fills[1], (FilledTriangle{343, 312, 343, 281, 312, 281, 0x66C556}));
    // Filled once, before any marker or outline. Triangle 2's corner names slot 4, which holds
    // no point in use: it has an outline, as it always had, but no fill.
    EXPECT_EQ(c.surface.fills_at, std::vector<size_t>{0});
    EXPECT_EQ(c.surface.circles().size(), 4u);
    EXPECT_EQ(c.surface.lines().size(), 9u);
}

TEST(ShadedFills, AllSectionsShareOneRampAndFillBeforeAnyOutline) {
    auto field = TwoSections();
    ShadingPlanView c;
    DrawAirfield(*field, SquaresView(), -1, c);
    // From z 0 to 12: section 0's means 3 and 6 at a quarter (a quarter from the second stop to
    // the third: 33.25, 150.75, 138) and a half (halfway from the third to the fourth: 51,
    // 179.5, 122); section 1's at 12, the last stop #BDDF26.
    ASSERT_EQ(c.surface.fills.size(), 4u);
    EXPECT_EQ(c.surface.fills[0].colour, 0x8A9721u);
    EXPECT_EQ(c.surface.fills[1].colour, 0x7AB433u);
    EXPECT_EQ(c.surface.fills[2], (FilledTriangle{374, 312, 406, 312, 374, 281, 0x26DFBD}));
    EXPECT_EQ(c.surface.fills[3].colour, 0x26DFBDu);
    EXPECT_EQ(c.surface.fills_at, (std::vector<size_t>{0, 0}));
}

TEST(ShadedFills, SlopesFromLevelToTheSteepest) {
    auto field = TwoSections();
    ShadingPlanView c;
    c.shading = Shading::Slopes;
    DrawAirfield(*field, SquaresView(), 0, c);
    // Both of section 0's triangles rise 3 along x and 6 along y over 300: the same grade, the
    // steepest, so the last stop. Section 1 is level: its ramp has no extent, the first stop.
    ASSERT_EQ(c.surface.fills.size(), 2u);
    EXPECT_EQ(c.surface.fills[0].colour, 0x26DFBDu);
    EXPECT_EQ(c.surface.fills[1].colour, 0x26DFBDu);
    DrawAirfield(*field, SquaresView(), 1, c);
    ASSERT_EQ(c.surface.fills.size(), 2u);
    EXPECT_EQ(c.surface.fills[0].colour, 0x8E782Au);
}

TEST(ShadedFills, NoneWhileNeitherIsShownOrForWhatCannotBeDrawn) {
    auto field = TwoSections();
    ShadingPlanView c;
    c.shading = Shading::None;
    DrawAirfield(*field, SquaresView(), 0, c);
    DrawAirfield(*field, SquaresView(), -1, c);
    EXPECT_TRUE(c.surface.fills_at.empty());

    // A point that is no number in the plan takes its triangles' fills (and their place on the
    // ramp) with it; a point far off the 32-bit surface range leaves its triangle unfilled.
    c.shading = Shading::Heights;
    field->sections[0].points[3].x = std::numeric_limits<float>::quiet_NaN();
    DrawAirfield(*field, SquaresView(), 0, c);
    ASSERT_EQ(c.surface.fills.size(), 1u);
    // Triangle 0 alone: its mean 3 halfway from 0 to 6, between the third and fourth stops.
    EXPECT_EQ(c.surface.fills[0].colour, 0x7AB433u);
    field->sections[0].points[3].x = 300;
    field->sections[0].points[1].x = 3e36f;
    DrawAirfield(*field, SquaresView(), 0, c);
    EXPECT_TRUE(c.surface.fills.empty());
}

}  // namespace
}  // namespace ostrane
