#include "view/plan_view_size.h"

#include <gtest/gtest.h>

#include <vector>

#include "view/controls.h"
#include "view/raster.h"

namespace ostrane {
namespace {

// The editor's design: the view at (352, 136), 625 pixels square, in a form of 986 x 775, so
// 9 pixels are left to the right of it and 14 below.
constexpr PlanViewDesign kEditor{352, 136, 625, 986, 775};
// A small one with other margins on the two axes: 20 to the right, 30 below.
constexpr PlanViewDesign kSmall{10, 20, 100, 130, 150};

TEST(LargePlanView, TheSquareIsTheLargestThatFitsButNeverLessThanTheDesign) {
    struct Case {
        PlanViewDesign design;
        int width, height;
        int side;
    };
    const Case cases[] = {
        {kEditor, 986, 775, 625},     // the design size gives the design's side
        {kEditor, 900, 700, 625},     // a form cut smaller keeps it
        {kEditor, 1361, 1150, 1000},  // 1361 - 352 - 9 and 1150 - 136 - 14
        {kEditor, 1920, 1000, 850},   // a wide form: its height decides
        {kEditor, 1200, 2000, 839},   // a tall one: its width decides
        {kEditor, 987, 775, 625},     // wider alone: the height still holds it
        {kEditor, 1000, 900, 639},    // 1000 - 361 against 900 - 150
        {kSmall, 200, 300, 170},      // 200 - 10 - 20 against 300 - 20 - 30
        {kSmall, 300, 200, 150},      // 300 - 30 against 200 - 50
        {kSmall, 120, 1000, 100},     // far too narrow: the design's side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargePlanViewSide(c.design, c.width, c.height), c.side)
            << "form " << c.width << " x " << c.height;
    }
}

ViewFrame Frame(int16_t zoom, int16_t xorigin, int16_t yorigin, float width, float height) {
    ViewFrame f;
    f.zoom = zoom;
    f.xorigin = xorigin;
    f.yorigin = yorigin;
    f.scalewidth = width;
    f.scaleheight = height;
    return f;
}

TEST(LargePlanView, AResizeKeepsTheWorldPointAtTheCentreAndTheZoom) {
    struct Case {
        ViewFrame from;
        float width, height;
        int16_t xorigin, yorigin;
    };
    const Case cases[] = {
        // The view of a load: world (4.8, -4.8) at the centre; at 1000 pixels 499.2 rounds to
        // 499 both ways.
        {Frame(3000, 312, 312, 625, 625), 1000, 1000, 499, 499},
        // The centre 0.68 of half the view right of the origin and 0.6 below it: 500 - 340 and
        // 400 + 240 on a view that is not square.
        {Frame(1500, 100, 500, 625, 625), 1000, 800, 160, 640},
        {Frame(1500, 100, 500, 625, 625), 625, 625, 100, 500},
        // Halves go to the even neighbour: 3 - 1.5, 5 - 2.5, 7 - 3.5 and their mirror images.
        {Frame(3000, 1, 1, 4, 4), 6, 6, 2, 2},
        {Frame(3000, 1, 1, 4, 4), 10, 10, 2, 2},
        {Frame(3000, 1, 1, 4, 4), 14, 14, 4, 4},
        // 625 - 97 * 625 and 625 + 95 * 625 lie outside the 16-bit range: held at its ends.
        {Frame(3000, -30000, 30000, 625, 625), 1250, 1250, INT16_MIN, INT16_MAX},
    };
    for (const Case& c : cases) {
        const ViewFrame to = CentredOn(c.from, CentreOf(c.from), c.width, c.height);
        EXPECT_EQ(to.zoom, c.from.zoom);
        EXPECT_EQ(to.xorigin, c.xorigin) << "from " << c.from.xorigin << " to " << c.width;
        EXPECT_EQ(to.yorigin, c.yorigin) << "from " << c.from.yorigin << " to " << c.height;
        EXPECT_EQ(to.scalewidth, c.width);
        EXPECT_EQ(to.scaleheight, c.height);
    }
}

// A window's edge dragged out and back pixel by pixel: the view comes back exactly as it was,
// as no change adds its rounding to the last one's.
TEST(LargePlanView, ARunOfResizesComesBackToTheSameOrigins) {
    CentreKeeper keeper;
    ViewFrame f = Frame(3000, 100, 500, 625, 625);
    for (int side = 626; side <= 1000; ++side) {
        const auto s = static_cast<float>(side);
        f = keeper.Resized(f, s, s);
    }
    EXPECT_EQ(f.xorigin, 160);
    EXPECT_EQ(f.yorigin, 800);
    for (int side = 999; side >= 625; --side) {
        const auto s = static_cast<float>(side);
        f = keeper.Resized(f, s, s);
    }
    EXPECT_EQ(f.xorigin, 100);
    EXPECT_EQ(f.yorigin, 500);
}

// A pan between two resizes moves the centre: the next resize keeps the new one.
TEST(LargePlanView, AViewChangedBetweenResizesKeepsItsNewCentre) {
    CentreKeeper keeper;
    ViewFrame f = keeper.Resized(Frame(3000, 100, 500, 625, 625), 1000, 1000);
    ASSERT_EQ(f.xorigin, 160);
    ASSERT_EQ(f.yorigin, 800);
    f.xorigin = 185;  // "L": 25 pixels
    // 312.5 - 315 / 500 * 312.5 = 115.625, and 312.5 + 300 / 500 * 312.5 = 500.
    f = keeper.Resized(f, 625, 625);
    EXPECT_EQ(f.xorigin, 116);
    EXPECT_EQ(f.yorigin, 500);
}

// The picture grown from 625 to 1000 pixels square, as the plan view's does: a section drawn in
// one call is, pixel for pixel, what the single calls draw on a picture made at that size, with
// nothing of the smaller picture's tables left. A mesh of short sides (10 pixels) reaching the
// new picture's right and bottom edges, beyond the old one's.
TEST(LargePlanView, TheRasterGrownToALargerPictureDrawsAsOneMadeAtThatSize) {
    float xs[256], ys[256];
    for (int k = 0; k < 256; ++k) {
        xs[k] = static_cast<float>(850 + 10 * (k % 16));
        ys[k] = static_cast<float>(840 + 10 * (k / 16));
    }
    std::vector<uint8_t> markers;
    for (int k = 0; k < 256; ++k)
        markers.push_back(static_cast<uint8_t>(k));
    std::vector<ElementRec> triangles;
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 15; ++col) {
            const auto k = static_cast<int16_t>(16 * row + col);
            triangles.push_back({k, static_cast<int16_t>(k + 1), static_cast<int16_t>(k + 16)});
            triangles.push_back({static_cast<int16_t>(k + 1), static_cast<int16_t>(k + 17),
                                 static_cast<int16_t>(k + 16)});
        }
    }
    // And a long side across the whole picture.
    xs[255] = 2;
    ys[255] = 3;
    triangles.push_back({0, 255, 17});
    SectionStrokes s;
    s.x = xs;
    s.y = ys;
    s.numslots = 256;
    s.markers = markers;
    s.highlighted = 40;
    s.triangles = triangles;

    Raster grown, fresh;
    grown.Fit(625, 625, 1.0);
    grown.DrawSection(s);  // at 625 pixels across, to lay down the tables of that width
    grown.Fit(1000, 1000, 1.0);
    grown.Cls();
    grown.DrawSection(s);
    fresh.Fit(1000, 1000, 1.0);
    DrawSectionCallByCall(s, fresh);
    int wrong = 0;
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1000; ++x) {
            if (grown.At(x, y) != fresh.At(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(fresh.At(990, 990), kBlack);  // the mesh reaches the corner
}

}  // namespace
}  // namespace ostrane
