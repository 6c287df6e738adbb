// The outlines drawn again over the plan view: triangles with a problem in orange, the chosen
// element in blue, and nothing more while neither is asked for.
#include <gtest/gtest.h>

#include <bitset>
#include <memory>

#include "tests/support/airfield_testing.h"
#include "tests/view/fakes.h"
#include "view/draw_airfield.h"

namespace ostrane {
namespace {

using test::FakePlanView;
using test::Primitive;
using test::SquaresView;
using test::TwoSquareSections;

class MarkingPlanView : public FakePlanView {
  public:
    std::bitset<kMaxElements> marked[2];
    bool show_problems = true;
    int chosen = -1;
    const std::bitset<kMaxElements>* ProblemElements(int section) override {
        return show_problems ? &marked[section] : nullptr;
    }
    int ChosenElement() override { return chosen; }
};

std::vector<Colour> SideColours(const std::vector<Primitive>& lines) {
    std::vector<Colour> out;
    for (const Primitive& l : lines)
        out.push_back(l.colour);
    return out;
}

TEST(MarkedOutlines, ProblemsInOrangeThenTheChosenInBlueOverThePlainOnes) {
    auto field = TwoSquareSections();
    MarkingPlanView c;
    c.showpoints = false;
    c.marked[0].set(1);
    c.chosen = 0;
    DrawAirfield(*field, SquaresView(), 0, c);
    const std::vector<Primitive> lines = c.surface.lines();
    // Both triangles black, triangle 1 again in orange, triangle 0 again in blue.
    const Colour K = kBlack, O = kOrange, B = kBlue;
    EXPECT_EQ(SideColours(lines), (std::vector<Colour>{K, K, K, K, K, K, O, O, O, B, B, B}));
    // Triangle 1's first side runs from point 1 (343, 312) to point 3 (343, 281).
    EXPECT_EQ(lines[6], (Primitive{Primitive::Line, 343, 312, 343, 281, kOrange, 1}));
    EXPECT_EQ(lines[9], (Primitive{Primitive::Line, 312, 312, 343, 312, kBlue, 1}));
    EXPECT_EQ(c.surface.sections_drawn, 3);
}

TEST(MarkedOutlines, NothingMoreWhenOffAndNoChosenElementAcrossAllSections) {
    auto field = TwoSquareSections();
    MarkingPlanView c;
    c.showpoints = false;
    c.show_problems = false;
    DrawAirfield(*field, SquaresView(), 0, c);
    EXPECT_EQ(c.surface.lines().size(), 6u);
    EXPECT_EQ(c.surface.sections_drawn, 1);
    // Every section's marked triangles, and no chosen one, with every section on show.
    c.show_problems = true;
    c.chosen = 1;
    c.marked[1].set(0);
    DrawAirfield(*field, SquaresView(), -1, c);
    const std::vector<Primitive> lines = c.surface.lines();
    ASSERT_EQ(lines.size(), 15u);
    const Colour K = kBlack, O = kOrange;
    EXPECT_EQ(SideColours(lines),
              (std::vector<Colour>{K, K, K, K, K, K, K, K, K, K, K, K, O, O, O}));
    // Section 2's triangle 0 from (600, 0): x 312 + 62.5, halves to 374.
    EXPECT_EQ(lines[12], (Primitive{Primitive::Line, 374, 312, 406, 312, kOrange, 1}));
}

}  // namespace
}  // namespace ostrane
