// Snapping a dragged point to the grid and onto the points of its section.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/view/fakes.h"
#include "view/draw_airfield.h"
#include "view/snap.h"

namespace ostrane {
namespace {

TEST(GridSpacing, IsTheSmallestOneTwoOrFiveStepAtLeastSixteenPixelsApart) {
    struct Case {
        int16_t zoom;
        float width;
        double spacing;
    };
    // World units a pixel: zoom / (width / 2); times 16, the least spacing.
    const Case cases[] = {
        {3000, 625, 200},     // 9.6 a pixel: at least 153.6
        {500, 625, 50},       // 1.6: at least 25.6
        {100, 625, 10},       // 0.32: at least 5.12
        {2000, 640, 100},     // 6.25: exactly 100
        {1, 625, 0.1},        // 0.0032: at least 0.0512
        {32767, 100, 20000},  // 655.34: at least 10485.44
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const double spacing = GridSpacing(ViewFrame{c.zoom, 0, 0, c.width, c.width});
        EXPECT_NEAR(spacing, c.spacing, c.spacing * 1e-12);
    }
}

TEST(SnapToGrid, TakesTheNearestMultipleHalvesToEven) {
    struct Case {
        float x, y;
        double spacing;
        float sx, sy;
    };
    const Case cases[] = {
        {149.9f, -250, 100, 100, -200},  // -2.5 steps: to -2
        {150, 250, 100, 200, 200},       // 1.5 to 2, 2.5 to 2
        {-0.4f, 0.6f, 1, -0.0f, 1},
        {1234.5f, 7, 5, 1235, 5},
    };
    for (const Case& c : cases) {
        const WorldXY at = SnapToGrid(c.x, c.y, c.spacing);
        EXPECT_EQ(at.x, c.sx) << c.x;
        EXPECT_EQ(at.y, c.sy) << c.y;
    }
    EXPECT_TRUE(std::isnan(SnapToGrid(NAN, 1, 10).x));
}

TEST(SnapTarget, IsTheNearestPointWithinEightPixelsThatIsNotMoving) {
    SectionRec sec;
    // At zoom 3000 on 625 pixels with the origin at 312: 9.6 world units a pixel.
    const ViewFrame frame{3000, 312, 312, 625, 625};
    sec.numpoints = 4;
    sec.points[0] = {0, 0, 0, 0, 0};       // pixel (312, 312)
    sec.points[1] = {48, 0, 0, 0, 0};      // (317, 312)
    sec.points[2] = {96, 0, 0, 0, 0};      // (322, 312)
    sec.points[3] = {0, -76.8f, 0, 0, 0};  // (312, 320)
    EXPECT_EQ(SnapTarget(sec, frame, 313, 312, {}), 0);
    EXPECT_EQ(SnapTarget(sec, frame, 316, 312, {}), 1);
    EXPECT_EQ(SnapTarget(sec, frame, 316, 312, {1}), 0);  // a moving point is no target
    EXPECT_EQ(SnapTarget(sec, frame, 330, 312, {}), 2);   // 8 pixels: still within
    EXPECT_EQ(SnapTarget(sec, frame, 331, 312, {}), std::nullopt);
    EXPECT_EQ(SnapTarget(sec, frame, 312, 326, {0}), 3);
    EXPECT_EQ(SnapTarget(sec, frame, 312, 326, {0, 3}), std::nullopt);
}

// A plan view that asks for a grid.
class GridPlanView : public test::FakePlanView {
  public:
    double spacing = 0;
    double ShownGridSpacing() override { return spacing; }
};

TEST(DrawGrid, DrawsPaleLinesAtEveryMultipleInViewBeforeThePicture) {
    Airfield field;
    field.numsections = 1;
    field.sections[0].numpoints = 1;  // at the origin
    EditorState st;
    st.zoom = 3000;
    st.xorigin = 312;
    st.yorigin = 312;
    GridPlanView view;
    DrawAirfield(field, st, 0, view);
    EXPECT_TRUE(view.surface.lines().empty());  // no grid asked: nothing but the marker
    // 1000 units: 104.17 pixels; the view spans -2995.2 to 3004.8 across, so x -2000 to 3000
    // (six lines) and y the same turned round.
    view.spacing = 1000;
    DrawAirfield(field, st, 0, view);
    const std::vector<test::Primitive> lines = view.surface.lines();
    ASSERT_EQ(lines.size(), 12u);
    // x -2000 to 3000 at 312 + x / 9.6, rounded halves to even (3000 is at 624.5); y 3000
    // down to -2000 at 312 - y / 9.6.
    const float at[] = {104, 208, 312, 416, 520, 624};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i],
                  (test::Primitive{test::Primitive::Line, at[i], 0, at[i], 625, kGridColour, 1}))
            << i;
        EXPECT_EQ(lines[6 + i], (test::Primitive{test::Primitive::Line, 0, at[5 - i], 625,
                                                 at[5 - i], kGridColour, 1}))
            << i;
    }
    // The marker comes after the grid.
    EXPECT_EQ(view.surface.drawn.back().kind, test::Primitive::Circle);
}

}  // namespace
}  // namespace ostrane
