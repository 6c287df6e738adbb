/*
 * Builds small sections by hand, runs the selection functions on them and compares the outcome
 * exactly. SectionOf makes the record, a PointSelection names points by slot index, and Indices
 * turns a selection back into a list. Functions that edit a section or a selection work in place,
 * and where they return a bool it tells whether anything changed, so several tests repeat a call
 * and expect false the second time. Indices past the count and NaN coordinates are mixed in to pin
 * down how they are treated.
 */
#include "model/selection.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace ostrane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Comparing patterns is stricter than comparing floats: 0.0f == -0.0f holds, but their bits differ
// in the sign.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

float FromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Records fill the slots from 0 up, so an index in a test is the position in its braces. The loops
// do not check for room; callers pass no more records than a section holds.
SectionRec SectionOf(std::vector<PointRec> points, std::vector<ElementRec> elements = {}) {
    SectionRec sec;
    sec.numpoints = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        sec.points[i] = points[i];
    sec.numelements = static_cast<int32_t>(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        sec.elements[i] = elements[i];
    return sec;
}

std::vector<int> Indices(const PointSelection& s) {
    return s.Indices();
}

// 256 and -1 are no slots and are dropped, and the second 3 adds nothing. Toggling 7 then takes it
// out, while toggling 8 puts it in.
TEST(PointSelection, HoldsOnlySlotIndicesInAscendingOrder) {
    PointSelection s{7, 3, 255, 256, -1, 3};
    EXPECT_EQ(Indices(s), (std::vector<int>{3, 7, 255}));
    s.Toggle(7);
    s.Toggle(8);
    s.Remove(255);
    EXPECT_EQ(Indices(s), (std::vector<int>{3, 8}));
    EXPECT_FALSE(s.Contains(256));
    EXPECT_EQ(s.Count(), 2);
}

TEST(RubberBand, TakesThePointsOnOrWithinTheRectangleInEitherCornerOrder) {
    // Point 4 lies past the count; point 5's slot is not in use either.
    SectionRec sec = SectionOf({{0, 0}, {10, 5}, {10.000001f, 5}, {-3, -2}, {kNaN, 1}});
    // SectionOf has set the count to 5, so this fills slot 5 without putting it in use: (1, 1)
    // lies inside the band from (0, 0) to (10, 5), yet no case expects index 5. Index 4 is
    // counted, but its NaN x puts it inside no band.
    sec.points[5] = {1, 1};
    struct Case {
        float x1, y1, x2, y2;
        std::vector<int> inside;
    };
    const Case cases[] = {
        {0, 0, 10, 5, {0, 1}},       // both corners on the border
        {10, 5, 0, 0, {0, 1}},       // the same rectangle from its other corner
        {-3, -2, 10, 5, {0, 1, 3}},  // a point on the lower left corner
        {-2.9f, -2, 10, 5, {0, 1}},  // just inside that point
        {0, 0, 11, 5, {0, 1, 2}},    // one float past 10 is inside a wider band
        {0, 0.5f, 10, 5, {1}},       // the origin is below this band
        {20, 20, 30, 30, {}},        // nothing there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Indices(PointsInRect(sec, c.x1, c.y1, c.x2, c.y2)), c.inside)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// The result compares the selection before and after: replacing {1} by an empty band is a change,
// toggling with an empty band is not. Toggling {1, 2} with {2, 3} drops 2 and adds 3.
TEST(RubberBand, ReplacesAddsOrTogglesAndSaysWhetherTheSelectionChanged) {
    struct Case {
        BandMode mode;
        PointSelection before, band;
        std::vector<int> after;
        bool changed;
    };
    const Case cases[] = {
        {BandMode::Replace, {1, 2}, {2, 3}, {2, 3}, true},
        {BandMode::Replace, {2, 3}, {2, 3}, {2, 3}, false},
        {BandMode::Replace, {1}, {}, {}, true},  // a band round nothing clears
        {BandMode::Add, {1, 2}, {2, 3}, {1, 2, 3}, true},
        {BandMode::Add, {1, 2}, {2}, {1, 2}, false},
        {BandMode::Toggle, {1, 2}, {2, 3}, {1, 3}, true},
        {BandMode::Toggle, {1}, {}, {1}, false},
    };
    for (const Case& c : cases) {
        PointSelection s = c.before;
        EXPECT_EQ(ApplyBand(s, c.band, c.mode), c.changed);
        EXPECT_EQ(Indices(s), c.after);
    }
}

TEST(Selecting, AllPointsAndPartnersOnExactlyTheSameSpot) {
    const SectionRec sec =
        SectionOf({{5, 5}, {0.0f, 1}, {5, 5.000001f}, {-0.0f, 1}, {kNaN, 2}, {kNaN, 2}, {5, 5}});
    EXPECT_EQ(Indices(AllPoints(sec)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    PointSelection s{0, 1, 4};
    // Point 0 brings in 6 and point 1 brings in 3. Points 4 and 5 hold the same values, but NaN
    // equals nothing, so 5 stays out.
    EXPECT_TRUE(SelectPartners(sec, s));
    // 5.000001 is not 5; 0 and -0 are one spot; a NaN has no partner.
    EXPECT_EQ(Indices(s), (std::vector<int>{0, 1, 3, 4, 6}));
    EXPECT_FALSE(SelectPartners(sec, s));
}

// A deletion moves the later points down a slot, and the selection has to shift with them: 5
// itself goes and 9 becomes 8. Deleting the unselected 0 still shifts both that are left.
TEST(Selecting, FollowsThePointsWhenOneIsDeleted) {
    PointSelection s{2, 5, 9};
    FollowDeletedPoint(s, 5);
    EXPECT_EQ(Indices(s), (std::vector<int>{2, 8}));
    FollowDeletedPoint(s, 0);
    EXPECT_EQ(Indices(s), (std::vector<int>{1, 7}));
}

TEST(GroupMove, PlacesTheAnchorAtTheCursorAndMovesTheOthersByItsDisplacementRoundedOnce) {
    const SectionRec start = SectionOf(
        {{0.1f, 0.2f, 7, 0.5f, 0.25f}, {16777216.0f, 0.3f, 8, 0.75f, 1}, {40, 40}, {kNaN, 3}});
    SectionRec sec = start;
    // Positions are read from start and written to sec. The anchor, point 0, goes from (0.1, 0.2)
    // to the cursor, a displacement of about (1000.2, -7.9), and must end on the cursor's own
    // bits.
    EXPECT_TRUE(MoveGroup(sec, start, {0, 1, 3}, 0, 1000.3f, -7.7f));
    EXPECT_EQ(Bits(sec.points[0].x), Bits(1000.3f));
    EXPECT_EQ(Bits(sec.points[0].y), Bits(-7.7f));
    // Worked out in double from the start and rounded once: 16777216 + 1000.2 is 16778216.2,
    // whose float is 16778216; 0.3 - 7.9 is the float 0xc0f33333, where rounding the
    // displacement to a float first would give 0xc0f33332.
    EXPECT_EQ(sec.points[1].x, 16778216.0f);
    EXPECT_EQ(Bits(sec.points[1].y), 0xc0f33333u);
    // z, u and v stay; an unselected point stays; a point that is no number stays as it is.
    EXPECT_EQ(sec.points[1].z, 8);
    EXPECT_EQ(sec.points[1].u, 0.75f);
    EXPECT_EQ(sec.points[1].v, 1);
    EXPECT_EQ(sec.points[2].x, 40);
    EXPECT_TRUE(std::isnan(sec.points[3].x));
    EXPECT_EQ(sec.points[3].y, 3);

    // A later move starts again from where the drag began, not from the last move.
    EXPECT_TRUE(MoveGroup(sec, start, {0, 1}, 0, 0.1f, 1.2f));
    EXPECT_EQ(sec.points[1].x, 16777216.0f);
    // 0.3 + (1.2 - 0.2) of the floats is 1.30000007..., the float 0x3fa66667 (not 1.3f).
    EXPECT_EQ(Bits(sec.points[1].y), 0x3fa66667u);
    EXPECT_FALSE(MoveGroup(sec, start, {0, 1}, 0, 0.1f, 1.2f));
    EXPECT_FALSE(MoveGroup(sec, start, {0, 1}, 4, 0, 0));  // an anchor past the count
}

// The press is at (10, 10), and the larger distance, whatever its sign, picks the coordinate that
// stays free: (-40, 9) is 50 across and 1 down, so y is held at 10.
TEST(GroupMove, ShiftHoldsTheCursorToTheNearerAxisThroughThePress) {
    struct Case {
        float wx, wy;
        WorldXY held;
    };
    const Case cases[] = {
        {20, 13, {20, 10}},  // 3 off the horizontal, 10 off the vertical
        {12, 30, {10, 30}},  // 20 off the horizontal, 2 off the vertical
        {15, 15, {15, 10}},  // a tie takes the horizontal
        {-40, 9, {-40, 10}}, {10, 10, {10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstrainToAxis(10, 10, c.wx, c.wy), c.held);
}

TEST(GroupMove, AnOffsetMovesEverySelectedPoint) {
    SectionRec sec = SectionOf({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_TRUE(OffsetGroup(sec, {0, 2}, 0.5, -10));
    EXPECT_EQ(sec.points[0].x, 1.5f);
    EXPECT_EQ(sec.points[0].y, -8);
    EXPECT_EQ(sec.points[1].x, 3);
    EXPECT_EQ(sec.points[2].y, -4);
    EXPECT_FALSE(OffsetGroup(sec, {0, 2}, 0, 0));
}

// The box runs from (0, 0) to (10, 10), so its centre is (5, 5). Point (3, 4) is (-2, -1) from
// there: a quarter turn makes that (1, -2), giving (6, 3), and scaling by 2 and 0.5 makes it (-4,
// -0.5), giving (1, 4.5).
TEST(Transform, QuarterTurnsAndScalesAboutTheBoxCentre) {
    const SectionRec square = SectionOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 4}});
    struct Case {
        GroupTransform t;
        std::vector<WorldXY> after;
    };
    GroupTransform quarter;
    quarter.degrees = 90;
    GroupTransform half;
    half.degrees = -180;
    GroupTransform scaled;
    scaled.sx = 2;
    scaled.sy = 0.5;
    GroupTransform about;
    about.degrees = 90;
    about.about = WorldXY{0, 0};
    GroupTransform moved;
    // The shift comes on top of the turn about the box centre: (3, 4) goes to (6, 3) and then to
    // (106, 2).
    moved.dx = 100;
    moved.dy = -1;
    moved.degrees = 450;  // a quarter turn too
    const Case cases[] = {
        // Counter-clockwise about (5, 5), world y up.
        {quarter, {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {6, 3}}},
        {half, {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {7, 6}}},
        {scaled, {{-5, 2.5f}, {15, 2.5f}, {15, 7.5f}, {-5, 7.5f}, {1, 4.5f}}},
        {about, {{0, 0}, {0, 10}, {-10, 10}, {-10, 0}, {-4, 3}}},
        {moved, {{110, -1}, {110, 9}, {100, 9}, {100, -1}, {106, 2}}},
    };
    for (const Case& c : cases) {
        SectionRec sec = square;
        EXPECT_TRUE(TransformGroup(sec, AllPoints(sec), c.t));
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ((WorldXY{sec.points[i].x, sec.points[i].y}), c.after[i])
                << "point " << i << " at " << c.t.degrees << " degrees";
        }
    }
}

// A transform that amounts to nothing has to leave the points alone rather than compute them
// afresh. Taking the box centre's y, 8388607.5, from 1e-30 and adding it back would give 0, and
// -0.0 would lose its sign the same way.
TEST(Transform, AWholeTurnOrAScaleOfOneLeavesEveryBit) {
    const SectionRec start =
        SectionOf({{1234.5677f, -0.0f}, {FromBits(0x3e4ccccd), 16777215}, {-98765.43f, 1e-30f}});
    for (double degrees : {0.0, 360.0, -720.0}) {
        SectionRec sec = start;
        GroupTransform t;
        t.degrees = degrees;
        EXPECT_FALSE(TransformGroup(sec, AllPoints(sec), t));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Bits(sec.points[i].x), Bits(start.points[i].x));
            EXPECT_EQ(Bits(sec.points[i].y), Bits(start.points[i].y));
        }
    }
    // A half turn twice about a typed centre comes back to the bit.
    SectionRec sec = start;
    GroupTransform half;
    half.degrees = 180;
    half.about = WorldXY{0, 0};
    EXPECT_TRUE(TransformGroup(sec, AllPoints(sec), half));
    EXPECT_EQ(sec.points[0].x, -1234.5677f);
    EXPECT_TRUE(TransformGroup(sec, AllPoints(sec), half));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sec.points[i].x, start.points[i].x);
}

// The shift skips point 0 because its x is NaN, while a height needs no position and is set on it
// all the same.
TEST(Transform, LeavesPointsThatAreNoNumberAndSetsHeights) {
    SectionRec sec = SectionOf({{kNaN, 1, 2}, {4, 4, 3}, {8, 8, 4}});
    GroupTransform t;
    t.dx = 1;
    EXPECT_TRUE(TransformGroup(sec, AllPoints(sec), t));
    EXPECT_TRUE(std::isnan(sec.points[0].x));
    EXPECT_EQ(sec.points[0].y, 1);
    EXPECT_EQ(sec.points[1].x, 5);

    EXPECT_TRUE(SetGroupHeight(sec, {0, 2}, 12.5f));
    EXPECT_EQ(sec.points[0].z, 12.5f);
    EXPECT_EQ(sec.points[1].z, 3);
    EXPECT_EQ(sec.points[2].z, 12.5f);
    EXPECT_FALSE(SetGroupHeight(sec, {0, 2}, 12.5f));
}

// Points 0 and 1 meet halfway, at (1.5, 2). Neighbours in the chain are 20 apart, near enough to
// join, so 2 and 4 share a group through 3. Point 5 is not selected: it neither moves nor shifts
// the middle of points 0 and 1.
TEST(Welding, GroupsPointsInEachOthersPickSquaresTransitively) {
    SectionRec sec = SectionOf({{0, 0, 1, 0.1f, 0.2f},  // 0 and 1: one group
                                {3, 4, 2, 0.3f, 0.4f},
                                {100, 0},  // 2, 3, 4: a chain, 2 and 4 are 40 apart
                                {120, 0},
                                {140, 0},
                                {1, 1},      // 5: near 0 but not selected
                                {500, 500},  // 6: alone
                                {kNaN, 0}});
    EXPECT_TRUE(WeldGroups(sec, {0, 1, 2, 3, 4, 6, 7}));
    EXPECT_EQ((WorldXY{sec.points[0].x, sec.points[0].y}), (WorldXY{1.5f, 2}));
    EXPECT_EQ((WorldXY{sec.points[1].x, sec.points[1].y}), (WorldXY{1.5f, 2}));
    // z, u and v stay with their faces.
    EXPECT_EQ(sec.points[0].z, 1);
    EXPECT_EQ(sec.points[1].u, 0.3f);
    for (int i : {2, 3, 4})
        EXPECT_EQ((WorldXY{sec.points[i].x, sec.points[i].y}), (WorldXY{120, 0}));
    EXPECT_EQ((WorldXY{sec.points[5].x, sec.points[5].y}), (WorldXY{1, 1}));
    EXPECT_EQ((WorldXY{sec.points[6].x, sec.points[6].y}), (WorldXY{500, 500}));
    EXPECT_FALSE(WeldGroups(sec, {0, 1, 2, 3, 4, 6, 7}));
}

// The distance has to be below 25 to join: 25 along x does not, 24.99 along y does.
TEST(Welding, ExactlyAPickSquareApartIsNotOneGroup) {
    SectionRec sec = SectionOf({{0, 0}, {25, 0}, {0, 24.99f}});
    EXPECT_FALSE(WeldGroups(sec, {0, 1}));
    EXPECT_TRUE(WeldGroups(sec, {0, 2}));
    EXPECT_EQ(sec.points[2].y, static_cast<float>(24.99f / 2.0));
}

// The highest index goes first because a deletion shifts the later points down. Deleting 1 first
// would move point 4 to slot 3, and deleting slot 4 would then take the old point 5. Index 9 is
// past the count of 6 and is ignored.
TEST(DeletingASelection, GoesFromTheHighestIndexDown) {
    const std::vector<PointRec> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    const std::vector<ElementRec> elements = {{0, 1, 2}, {3, 4, 5}, {1, 4, 5}};
    struct Case {
        // With reorder, {3, 4, 5} becomes {3, 4, 4} and then {2, 3, 3}; a corner equal to the
        // deleted index keeps its number. Without it the elements are left untouched.
        bool reorder;
        std::vector<ElementRec> after;
    };
    // Deleting 4 then 1: with reorder, corners above 4 drop by one, then those above 1.
    const Case cases[] = {
        {true, {{0, 1, 1}, {2, 3, 3}, {1, 3, 3}}},
        {false, {{0, 1, 2}, {3, 4, 5}, {1, 4, 5}}},
    };
    for (const Case& c : cases) {
        SectionRec sec = SectionOf(points, elements);
        PointSelection s{1, 4, 9};
        EXPECT_TRUE(DeleteSelection(sec, s, c.reorder));
        EXPECT_TRUE(s.Empty());
        ASSERT_EQ(sec.numpoints, 4);
        const float kept[] = {0, 2, 3, 5};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sec.points[i].x, kept[i]);
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(sec.elements[e].p1, c.after[e].p1) << e;
            EXPECT_EQ(sec.elements[e].p2, c.after[e].p2) << e;
            EXPECT_EQ(sec.elements[e].p3, c.after[e].p3) << e;
        }
    }
}

// Index 7 is past the count of 4, so three points are copied, and the element that uses 7 is left
// out although 7 is selected. Points 1, 2 and 3 become 0, 1 and 2, which turns {3, 3, 1} into {2,
// 2, 0}.
TEST(Clipboard, CopiesThePointsAndTheElementsWhollyInsideRenumbered) {
    const SectionRec sec = SectionOf({{0, 0}, {1, 1, 5, 0.5f}, {2, 2}, {3, 3}},
                                     {{0, 1, 2}, {1, 2, 3}, {3, 3, 1}, {1, 2, 7}});
    const Clipping clip = CopySelection(sec, {1, 2, 3, 7});
    ASSERT_EQ(clip.points.size(), 3u);
    EXPECT_EQ(clip.points[0].z, 5);
    EXPECT_EQ(clip.points[2].x, 3);
    ASSERT_EQ(clip.elements.size(), 2u);
    EXPECT_EQ((std::vector<int16_t>{clip.elements[0].p1, clip.elements[0].p2, clip.elements[0].p3}),
              (std::vector<int16_t>{0, 1, 2}));
    EXPECT_EQ((std::vector<int16_t>{clip.elements[1].p1, clip.elements[1].p2, clip.elements[1].p3}),
              (std::vector<int16_t>{2, 2, 0}));
    EXPECT_EQ(ElementsWithin(sec, {1, 2, 3}), (std::vector<int>{1, 2}));
}

// Three points are in place, so a pasted corner goes up by 3: {0, 1, 1} is stored as {3, 4, 4}.
TEST(Clipboard, PastesAfterTheRecordsInPlaceAndSelectsWhatItPasted) {
    Clipping clip;
    clip.points = {{7, 8, 9, 0.25f, 0.5f}, {1, 2}};
    clip.elements = {{0, 1, 1}};
    SectionRec sec = SectionOf({{0, 0}, {1, 1}, {2, 2}}, {{0, 1, 2}});
    PointSelection s{0};
    const PasteOutcome pasted = PasteClipping(sec, clip, s);
    EXPECT_TRUE(pasted.pasted);
    EXPECT_EQ(sec.numpoints, 5);
    EXPECT_EQ(sec.points[3].x, 7);
    EXPECT_EQ(sec.points[3].v, 0.5f);
    EXPECT_EQ(sec.numelements, 2);
    EXPECT_EQ(sec.elements[1].p1, 3);
    EXPECT_EQ(sec.elements[1].p2, 4);
    EXPECT_EQ(sec.elements[1].p3, 4);
    EXPECT_EQ(Indices(s), (std::vector<int>{3, 4}));
}

// A section holds 256 of each. 255 + 3 points is 258, 2 too many, while 253 + 3 points and 254 + 2
// elements come to exactly 256 and go in. One kind being over refuses both.
TEST(Clipboard, APastePastTheLimitIsRefusedWholeAndSaysHowManyWouldNotFit) {
    Clipping clip;
    clip.points.assign(3, PointRec{1, 1});
    clip.elements.assign(2, ElementRec{0, 1, 2});
    struct Case {
        int points, elements;
        int points_over, elements_over;
    };
    const Case cases[] = {{255, 0, 2, 0}, {0, 256, 0, 2}, {254, 255, 1, 1}, {253, 254, 0, 0}};
    for (const Case& c : cases) {
        SectionRec sec;
        sec.numpoints = c.points;
        sec.numelements = c.elements;
        PointSelection s{0};
        const PasteOutcome out = PasteClipping(sec, clip, s);
        EXPECT_EQ(out.pasted, c.points_over == 0 && c.elements_over == 0);
        EXPECT_EQ(out.points_over, c.points_over);
        EXPECT_EQ(out.elements_over, c.elements_over);
        if (!out.pasted) {
            EXPECT_EQ(sec.numpoints, c.points);
            EXPECT_EQ(sec.numelements, c.elements);
            EXPECT_EQ(Indices(s), (std::vector<int>{0}));
        }
    }
}

// Point 1 is skipped whole for its NaN x, so its y of 100 does not raise the top, and index 200 is
// past the count. With (-5, 2) and (7, -3) left, the centre's y is (2 - 3) / 2 = -0.5.
TEST(Bounds, SpanTheFiniteSelectedPointsInUse) {
    const SectionRec sec = SectionOf({{-5, 2}, {kNaN, 100}, {7, -3}, {1, 1}});
    const auto box = SelectionBounds(sec, {0, 1, 2, 200});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, -5);
    EXPECT_EQ(box->right, 7);
    EXPECT_EQ(box->bottom, -3);
    EXPECT_EQ(box->top, 2);
    EXPECT_EQ(box->Width(), 12);
    EXPECT_EQ(box->CentreY(), -0.5);
    EXPECT_FALSE(SelectionBounds(sec, {1}));
}

}  // namespace
}  // namespace ostrane
