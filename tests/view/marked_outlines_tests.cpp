// The outlines drawn again over the plan view: triangles with a problem in orange, the chosen
// element in blue, and nothing more while neither is asked for.
#include <gtest/gtest.h>

#include <bitset>
#include <memory>

#include "tests/view/fakes.h"
#include "view/draw_airfield.h"

namespace ostrane {
namespace {

using test::FakePlanView;
using test::Primitive;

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

// Section s: points (0, 0), (300, 0), (0, 300) and (300, 300) shifted 600 * s along x, the
// triangles 0-1-2 and 1-3-2. At zoom 3000 and origin (312, 312) 300 world units are 31.25
// pixels: x 312, 343 (343.25) and y 312, 281 (280.75).
std::unique_ptr<Airfield> TwoSections() {
    auto f = std::make_unique<Airfield>();
    f->numsections = 2;
    for (int s = 0; s < 2; ++s) {
        SectionRec& sec = f->sections[s];
        const float dx = 600.0f * s;
        sec.numpoints = 4;
        sec.points[0] = {dx, 0};
        sec.points[1] = {dx + 300, 0};
        sec.points[2] = {dx, 300};
        sec.points[3] = {dx + 300, 300};
        sec.numelements = 2;
        sec.elements[0] = {0, 1, 2};
        sec.elements[1] = {1, 3, 2};
    }
    return f;
}

EditorState View() {
    EditorState st;
    st.zoom = 3000;
    st.xorigin = 312;
    st.yorigin = 312;
    return st;
}

std::vector<Colour> SideColours(const std::vector<Primitive>& lines) {
    std::vector<Colour> out;
    for (const Primitive& l : lines)
        out.push_back(l.colour);
    return out;
}

TEST(MarkedOutlines, ProblemsInOrangeThenTheChosenInBlueOverThePlainOnes) {
    auto field = TwoSections();
    MarkingPlanView c;
    c.showpoints = false;
    c.marked[0].set(1);
    c.chosen = 0;
    DrawAirfield(*field, View(), 0, c);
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
    auto field = TwoSections();
    MarkingPlanView c;
    c.showpoints = false;
    c.show_problems = false;
    DrawAirfield(*field, View(), 0, c);
    EXPECT_EQ(c.surface.lines().size(), 6u);
    EXPECT_EQ(c.surface.sections_drawn, 1);
    // Every section's marked triangles, and no chosen one, with every section on show.
    c.show_problems = true;
    c.chosen = 1;
    c.marked[1].set(0);
    DrawAirfield(*field, View(), -1, c);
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
