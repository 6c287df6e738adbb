#include "view/view_fit.h"

#include <gtest/gtest.h>

#include <limits>

namespace ostrane {
namespace {

ViewFrame Surface(float width, float height) {
    ViewFrame f;
    f.zoom = 3000;
    f.xorigin = 1;
    f.yorigin = 2;
    f.scalewidth = width;
    f.scaleheight = height;
    return f;
}

struct Fit {
    int16_t zoom, xorigin, yorigin;
    bool operator==(const Fit&) const = default;
};

Fit FitOf(const WorldBox& box, float width = 625, float height = 625) {
    const ViewFrame f = FitFrame(box, Surface(width, height));
    return {f.zoom, f.xorigin, f.yorigin};
}

std::ostream& operator<<(std::ostream& os, const Fit& f) {
    return os << "zoom " << f.zoom << " origin " << f.xorigin << "," << f.yorigin;
}

TEST(ZoomToFit, ChoosesTheSmallestStepAndCentresTheBox) {
    struct Case {
        WorldBox box;
        float width, height;
        Fit fit;
    };
    const Case cases[] = {
        // One point: the closest zoom; 312.5 - 100 / 500 * 312.5 = 250 and
        // 312.5 + (-50 / 500) * 312.5 = 281.25.
        {{100, -50, 100, -50}, 625, 625, {500, 250, 281}},
        // 900 units take exactly 90% of zoom 500's 1000; a hair more needs 1000.
        {{-450, 0, 450, 0}, 625, 625, {500, 312, 312}},
        {{-450, 0, 450.001, 0}, 625, 625, {1000, 312, 312}},
        // The taller side decides: 5000 units high need 5000 / 1.8 = 2777.8, so 3000.
        {{0, 0, 10, 5000}, 625, 625, {3000, 312, 573}},
        // 40 km out: 312.5 - 40000 / 1000 * 312.5 = -12187.5 (halves to even), and
        // 312.5 + 25000 / 1000 * 312.5 = 8125.
        {{39500, 24700, 40500, 25300}, 625, 625, {1000, -12188, 8125}},
        // A wide surface: columns by its width, rows by its height: 621 / 2 = 310.5 halves to
        // 310, and 400 / 2 + 100 / 500 * 200 = 240.
        {{-450, 100, 450, 100}, 621, 400, {500, 310, 240}},
        // Far enough that zoom 500 cannot centre it: 312.5 - 100000 / 500 * 312.5 leaves the
        // 16-bit range, 312.5 - 31250 = -30937.5 does not.
        {{100000, 0, 100000, 0}, 625, 625, {1000, -30938, 312}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitOf(c.box, c.width, c.height), c.fit);
}

TEST(ZoomToFit, TooLargeOrTooFarIsCentredAsNearlyAsTheRangeAllowsAtTheLargestZoom) {
    // 100 km across: more than zoom 32,500's 58.5 km.
    EXPECT_EQ(FitOf({-50000, -10, 50000, 10}), (Fit{32500, 312, 312}));
    // 10,000 km out: no zoom centres it, the origin stops at the range's end.
    EXPECT_EQ(FitOf({1e7, -1e7, 1e7, -1e7}), (Fit{32500, -32768, -32768}));
}

TEST(ZoomToFit, AFarAirfieldEndsWhollyInsideTheViewWithItsMargin) {
    const WorldBox box{38000, 23500, 42000, 26500};
    const ViewFrame f = FitFrame(box, Surface(625, 625));
    for (double x : {box.left, box.right}) {
        for (double y : {box.bottom, box.top}) {
            const auto s = WorldToSurface(static_cast<float>(x), static_cast<float>(y), f);
            ASSERT_TRUE(s);
            EXPECT_GE(s->x, 0.05f * 625 - 1);
            EXPECT_LE(s->x, 0.95f * 625 + 1);
            EXPECT_GE(s->y, 0.05f * 625 - 1);
            EXPECT_LE(s->y, 0.95f * 625 + 1);
        }
    }
}

TEST(ZoomToFit, BoundsTakeOnlyFinitePointsInUse) {
    Airfield field;
    field.numsections = 3;
    field.sections[0].numpoints = 2;
    field.sections[0].points[0] = {std::numeric_limits<float>::infinity(), 0};
    field.sections[0].points[1] = {5, -7};
    field.sections[0].points[2] = {-1000, 1000};  // past the count
    field.sections[2].numpoints = 1;
    field.sections[2].points[0] = {-3, 20};
    const auto one = SectionBounds(field.sections[0]);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->left, 5);
    EXPECT_EQ(one->top, -7);
    EXPECT_FALSE(SectionBounds(field.sections[1]));
    const auto all = AirfieldBounds(field);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->left, -3);
    EXPECT_EQ(all->right, 5);
    EXPECT_EQ(all->bottom, -7);
    EXPECT_EQ(all->top, 20);
}

TEST(ZoomToFit, NoBoxKeepsTheFrameAndATriangleGivesItsCornersInUse) {
    const ViewFrame kept = FitFrameOr(std::nullopt, Surface(625, 625));
    EXPECT_EQ((Fit{kept.zoom, kept.xorigin, kept.yorigin}), (Fit{3000, 1, 2}));
    SectionRec sec;
    sec.numpoints = 4;
    sec.numelements = 3;
    sec.elements[0] = {3, 1, 0};
    sec.elements[1] = {2, 4, -1};  // 4 and -1 name no point in use
    sec.elements[2] = {1, 1, 1};
    sec.elements[3] = {0, 1, 2};  // past the count
    EXPECT_EQ(TriangleCorners(sec, 0).Indices(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(TriangleCorners(sec, 1).Indices(), (std::vector<int>{2}));
    EXPECT_EQ(TriangleCorners(sec, 2).Indices(), (std::vector<int>{1}));
    EXPECT_TRUE(TriangleCorners(sec, 3).Empty());
    EXPECT_TRUE(TriangleCorners(sec, -1).Empty());
}

}  // namespace
}  // namespace ostrane
