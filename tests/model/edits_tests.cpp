// The edit operations on a section: the pick square and the pair, moving, adding and deleting
// with the reorder rule, the point dialog's values and the texture name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "model/edits.h"
#include "model/numbers.h"
#include "model/same_bits.h"
#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::SectionDifference;

// Compares unequal to everything, itself included, so results that may hold it are checked through
// helpers such as SameBits or PointDifference and not with ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A section whose every slot holds something recognisable: point k at (1000 + k, -k), z 3,
// u 0.25, v 0.75; element k (k, k + 1, k + 2); only the first `points` and `elements` in use.
std::unique_ptr<SectionRec> Section(int points, int elements = 0) {
    // The record carries two arrays of 256 slots, so it lives on the heap, and the tests copy it
    // there too when they need a snapshot.
    auto sec = std::make_unique<SectionRec>();
    sec->texture = "grass";
    // Slots beyond the count are filled as well, so that a stray read or write there meets a value
    // that can be told apart. Negating the float and not the int makes y of point 0 a negative
    // zero.
    for (int k = 0; k < kMaxPoints; ++k)
        sec->points[k] = PointRec{1000.0f + k, -float(k), 3, 0.25f, 0.75f};
    // The corners take no account of `points`: element 8 names points 8, 9 and 10 even in a
    // section of nine points.
    for (int k = 0; k < kMaxElements; ++k)
        sec->elements[k] = ElementRec{int16_t(k), int16_t(k + 1), int16_t(k + 2)};
    // The counts come from the arguments alone and clear nothing, so Section(0) still has data in
    // every slot.
    sec->numpoints = points;
    sec->numelements = elements;
    return sec;
}

// Gives the three corners as one value that EXPECT_EQ can compare and print.
std::array<int16_t, 3> Corners(const ElementRec& e) {
    return {e.p1, e.p2, e.p3};
}

// ---- Comparing records

TEST(SameBits, RecordsCompareByTheBitsOfEveryField) {
    // Two quiet NaNs that differ in the lowest bit of the payload alone, so a check that merely
    // asks whether both are NaN would take them for equal.
    const float qnan = std::bit_cast<float>(0x7FC00000u);
    const float other_nan = std::bit_cast<float>(0x7FC00001u);
    EXPECT_TRUE(SameBits(qnan, qnan));  // unlike ==
    EXPECT_FALSE(SameBits(qnan, other_nan));
    EXPECT_FALSE(SameBits(0.0f, -0.0f));  // unlike ==
    EXPECT_TRUE(SameBits(1.5f, 1.5f));
    // No field is zero and v is a NaN, so a field-by-field == would already fail on p against its
    // own copy.
    const PointRec p{1, 2, 3, 0.25f, qnan};
    for (int f = 0; f < 5; ++f) {
        PointRec q = p;
        // q is a fresh copy in each round, so exactly one field differs from p. Negation flips
        // just the sign bit of the first four fields; v gets the other NaN, which differs in its
        // payload.
        float* fields[] = {&q.x, &q.y, &q.z, &q.u, &q.v};
        *fields[f] = f == 4 ? other_nan : -*fields[f];
        EXPECT_FALSE(SameBits(p, q)) << "field " << f;
    }
    EXPECT_TRUE(SameBits(p, PointRec{1, 2, 3, 0.25f, qnan}));
    EXPECT_TRUE(SameBits(ElementRec{1, 2, 3}, ElementRec{1, 2, 3}));
    EXPECT_FALSE(SameBits(ElementRec{1, 2, 3}, ElementRec{1, 2, 4}));
    EXPECT_FALSE(SameBits(ElementRec{1, 2, 3}, ElementRec{0, 2, 3}));
    EXPECT_FALSE(SameBits(ElementRec{1, 2, 3}, ElementRec{1, -2, 3}));
}

// ---- Picking

TEST(PointHit, TheSquareIsOpenAt25UnitsOnEachAxis) {
    struct Case {
        float px, py;  // the point
        float wx, wy;  // the cursor
        bool hit;
    };
    // Floats between 16 and 32 lie 2^-19 apart. In the first rounding case the cursor is at 25 -
    // 2^-19 and the point at -3 * 2^-21, so the exact distance is 25 - 2^-21, a quarter step below
    // 25, which rounds to 25.0f and misses. With the point at -2^-21 the distance is three
    // quarters of a step below 25, rounds to 25 - 2^-19 and hits. The row with the cursor at (-50,
    // 100) would be a hit at distance zero if the axes were swapped.
    const Case cases[] = {
        {0, 0, 25, 0, false},
        {0, 0, 0, -25, false},
        {0, 0, 24.99f, 24.99f, true},
        {0, 0, -24.99f, 0, true},
        {0, 0, 24.99f, 25, false},
        {0, 0, 30, 3, false},  // a square, not a circle: each axis alone decides
        {0, 0, 24, 24, true},  // 33.9 units away along the diagonal
        // Off the origin, where a y that grows downwards or swapped axes would miss.
        {100, -50, 124.99f, -74.99f, true},
        {100, -50, 125, -50, false},
        {100, -50, 100, -25, false},
        {100, -50, -50, 100, false},
        // The distance formed in double is just below 25 and rounds to 25.0f as a float: a
        // comparison in double would take it.
        {-0x3p-21f, 0, 25.0f - 0x1p-19f, 0, false},
        {0, 0x3p-21f, 0, -(25.0f - 0x1p-19f), false},
        // One float step further in it is a hit either way.
        {-0x1p-21f, 0, 25.0f - 0x1p-19f, 0, true},
        {kNaN, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointHit(PointRec{c.px, c.py, 0, 0, 0}, c.wx, c.wy), c.hit)
            << c.px << ", " << c.py << " at " << c.wx << ", " << c.wy;
    }
    // The double distances of those two rounding cases lie below the tolerance indeed.
    EXPECT_LT(std::fabs(double{25.0f - 0x1p-19f} - double{-0x3p-21f}), 25.0);
    EXPECT_EQ(kPickTolerance, 25.0f);
}

// Runs each pick on a section where chosen points lie near the cursor, starting from a given drag
// state, and checks both the resulting pair and the return value. An index of -1 stands for no
// point.
TEST(PickDragPoints, TakesTheLowestHitAndWithBothTheHighest) {
    struct Case {
        const char* what;
        std::vector<int> inside;  // point indices placed at the cursor; the others far away
        int numpoints;
        bool both;
        DragPoints start, want;
    };
    // With hits 3, 8 and 9 the lowest becomes dragpt and the highest dragpt2, so 8 is in neither.
    // Once dragpt is set it stays: starting from {3, -1}, hits 5 and 6 leave 3 in place and put 6
    // in dragpt2. Without `both` a running drag keeps even the partner it had, as {3, 1} shows.
    const Case cases[] = {
        {"no points", {}, 0, true, {-1, -1}, {-1, -1}},
        {"a click beside every point", {}, 10, true, {-1, -1}, {-1, -1}},
        {"one point", {4}, 10, true, {-1, -1}, {4, -1}},
        {"a coincident pair", {7, 12}, 13, true, {-1, -1}, {7, 12}},
        {"the pair without Select Both", {7, 12}, 13, false, {-1, -1}, {7, -1}},
        {"three points: the middle one stays", {3, 8, 9}, 10, true, {-1, -1}, {3, 9}},
        {"a slot beyond the count is no point", {2, 10}, 10, true, {-1, -1}, {2, -1}},
        {"during a drag every hit is a partner", {5, 6}, 10, true, {3, -1}, {3, 6}},
        {"during a drag the dragged point itself", {3}, 10, true, {3, -1}, {3, 3}},
        {"during a drag without Select Both", {5, 6}, 10, false, {3, 1}, {3, 1}},
        {"a full list", {0, 255}, 256, true, {-1, -1}, {0, 255}},
    };
    for (const Case& c : cases) {
        auto sec = Section(c.numpoints);
        // Moves every slot out of reach first, including those beyond the count, so that the
        // points listed in `inside` are the sole candidates.
        for (int i = 0; i < kMaxPoints; ++i)
            sec->points[i].x = 5000;
        // These lie 10 units from the cursor at (20, -20) on each axis, well within the tolerance
        // of 25. Index 10 in a section of ten points is placed too, to show that the count ends
        // the search.
        for (int i : c.inside)
            sec->points[i] = PointRec{10, -10, 0, 0, 0};
        DragPoints drag = c.start;
        const bool changed = PickDragPoints(*sec, 20, -20, c.both, drag);
        EXPECT_EQ(drag.dragpt, c.want.dragpt) << c.what;
        EXPECT_EQ(drag.dragpt2, c.want.dragpt2) << c.what;
        // The return value must be true exactly when the pair differs from what it was, so a click
        // that hits nothing reports no change.
        EXPECT_EQ(changed, !(c.want == c.start)) << c.what;
    }
}

// ---- Moving

TEST(MoveDragPoints, PlacesThePointsAtTheCursorChangingOnlyXAndY) {
    struct Case {
        const char* what;
        DragPoints drag;
        float wx, wy;
        std::vector<int> moved;
        bool changed;
    };
    // Point k starts at (1000 + k, -k), so moving point 2 to (1002, -2) writes what is already
    // there and must report no change, although the point counts as moved.
    const Case cases[] = {
        {"one point", {1, -1}, 55.5f, -7.25f, {1}, true},
        {"a pair", {1, 4}, 55.5f, -7.25f, {1, 4}, true},
        {"no drag", {-1, -1}, 55.5f, -7.25f, {}, false},
        {"onto its own place", {2, -1}, 1002, -2, {2}, false},
        {"the sign of zero is a change", {0, -1}, -0.0f, 0.0f, {0}, true},
    };
    for (const Case& c : cases) {
        auto sec = Section(5);
        const auto before = std::make_unique<SectionRec>(*sec);
        EXPECT_EQ(MoveDragPoints(*sec, c.drag, c.wx, c.wy), c.changed) << c.what;
        // Covers all slots and not just the five in use. The expected record starts from the old
        // one, so z, u and v must survive the move and every point outside the drag must stay
        // whole.
        for (int i = 0; i < kMaxPoints; ++i) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
            PointRec want = before->points[i];
            if (moved) {
                want.x = c.wx;
                want.y = c.wy;
            }
            EXPECT_EQ(test::PointDifference(sec->points[i], want), "") << c.what << ", point " << i;
        }
    }
}

// ---- Adding

TEST(AddPointAndElement, FillTheNextSlotUpTo256) {
    // An empty list, an ordinary one, the last free slot (255) and a full list, which must be
    // refused.
    for (int n : {0, 20, 255, 256}) {
        auto sec = Section(n, n);
        // With 256 records in use there is no slot n to write to.
        if (n < kMaxPoints) {
            sec->points[n] = PointRec{9, 9, 9, 9, 9};  // a leftover slot is filled completely
            sec->elements[n] = ElementRec{7, 7, 7};
        }
        // Taken after the leftovers are written, so in the full case it is also the expected
        // result.
        const auto before = std::make_unique<SectionRec>(*sec);
        const bool room = n < 256;
        EXPECT_EQ(AddPoint(*sec), room) << n;
        EXPECT_EQ(AddElement(*sec), room) << n;
        auto want = std::make_unique<SectionRec>(*before);
        // With room, the count rises by one and slot n becomes a default-built record: from 255
        // the new record goes to slot 255 and the count becomes 256.
        if (room) {
            want->numpoints = want->numelements = n + 1;
            want->points[n] = PointRec{};
            want->elements[n] = ElementRec{};
        }
        EXPECT_EQ(SectionDifference(*sec, *want, false), "") << n;
    }
}

// ---- Deleting

TEST(DeletePoint, MovesLaterPointsDownAndRenumbersOnlyWithReorder) {
    struct Case {
        const char* what;
        int numpoints;
        int d;
        bool reorder;
        std::vector<ElementRec> elements, want;
    };
    // Reordering lowers a corner by one when it is greater than d. With d = 5, {4, 5, 6} becomes
    // {4, 5, 5}: 4 is below, 5 is equal and stays, now naming the former point 6, and 6 follows
    // its point down. Corners are not checked against the point count, so 300 becomes 299 and -1
    // stays.
    const Case cases[] = {
        {"reorder", 9, 5, true, {{4, 5, 6}, {6, 7, 8}}, {{4, 5, 5}, {5, 6, 7}}},
        {"no reorder", 9, 5, false, {{4, 5, 6}, {6, 7, 8}}, {{4, 5, 6}, {6, 7, 8}}},
        {"corners at or below d", 9, 0, true, {{0, 0, 0}, {-1, 300, 1}}, {{0, 0, 0}, {-1, 299, 0}}},
        {"the last point", 9, 8, true, {{8, 8, 7}}, {{8, 8, 7}}},
        {"a full list", 256, 0, true, {{255, 1, 0}}, {{254, 0, 0}}},
    };
    for (const Case& c : cases) {
        auto sec = Section(c.numpoints);
        // Raises the count by hand, as the helper was asked for no elements. The slots after these
        // still hold the helper's corners, many of them above d, so renumbering too far would
        // alter them.
        sec->numelements = static_cast<int32_t>(c.elements.size());
        for (size_t e = 0; e < c.elements.size(); ++e)
            sec->elements[e] = c.elements[e];
        const auto before = std::make_unique<SectionRec>(*sec);
        ASSERT_TRUE(DeletePoint(*sec, c.d, c.reorder)) << c.what;

        auto want = std::make_unique<SectionRec>(*before);
        want->numpoints = c.numpoints - 1;
        // With nine points and d = 5, slots 5, 6 and 7 take points 6, 7 and 8. The bound keeps i +
        // 1 at 255 or below when the list is full.
        for (int i = c.d; i < c.numpoints - 1; ++i)
            want->points[i] = before->points[i + 1];  // the freed last slot keeps what it held
        for (size_t e = 0; e < c.want.size(); ++e)
            want->elements[e] = c.want[e];  // elements beyond the count are never renumbered
        EXPECT_EQ(SectionDifference(*sec, *want, false), "") << c.what;
    }
}

// Deletes from the middle and then from the end of the same section, so the second step relies on
// the shift made by the first.
TEST(DeleteElement, MovesLaterElementsDownAndNoPointChanges) {
    auto sec = Section(4, 5);
    const auto before = std::make_unique<SectionRec>(*sec);
    ASSERT_TRUE(DeleteElement(*sec, 1));
    auto want = std::make_unique<SectionRec>(*before);
    want->numelements = 4;
    // Slots 1 to 3 take elements 2 to 4, while slot 4 drops out of use with its old content.
    for (int i = 1; i < 4; ++i)
        want->elements[i] = before->elements[i + 1];
    EXPECT_EQ(SectionDifference(*sec, *want, false), "");
    EXPECT_EQ(Corners(sec->elements[4]), Corners(before->elements[4]));  // the freed slot

    ASSERT_TRUE(DeleteElement(*sec, 3));  // the last one: only the count lowers
    EXPECT_EQ(sec->numelements, 3);
    // Slot 3 received the former element 4 in the first deletion and keeps it after the second.
    EXPECT_EQ(Corners(sec->elements[3]), Corners(before->elements[4]));
}

// The indices are one below the range, the count itself, the last slot of the array though not in
// use, and two beyond the array. One section takes all four calls, and the values passed differ
// from those in slot 3, so an accepted write could not pass as no change.
TEST(Deleting, OutsideTheRecordsInUseChangesNothing) {
    for (int index : {-1, 3, 255, 256, 40000}) {
        auto sec = Section(3, 3);
        const auto before = std::make_unique<SectionRec>(*sec);
        EXPECT_FALSE(DeletePoint(*sec, index, true)) << index;
        EXPECT_FALSE(DeleteElement(*sec, index)) << index;
        EXPECT_FALSE(SetPoint(*sec, index, PointDialogValues{1, 2, 3, 4, true, true, true, true}));
        EXPECT_FALSE(SetElementCorners(*sec, index, ElementRec{1, 2, 3}));
        EXPECT_EQ(SectionDifference(*sec, *before, false), "") << index;
    }
    // In an empty section even index 0 equals the count and is refused.
    auto empty = Section(0, 0);
    EXPECT_FALSE(DeletePoint(*empty, 0, false));
    EXPECT_FALSE(DeleteElement(*empty, 0));
}

// ---- The value dialogs

TEST(SetPoint, TakesTheTypedBoxesAndKeepsEveryOtherValueBitForBit) {
    // A signalling NaN: passing it through arithmetic could set its quiet bit, so it shows whether
    // an untouched value is really left alone.
    const float snan = std::bit_cast<float>(0x7F801234u);
    const float x8 = std::bit_cast<float>(0x449A522Bu);  // 1234.5677, shown as "1234.568"
    struct Case {
        const char* what;
        PointRec point;
        PointDialogValues values;
        PointRec want;
        bool changed;
    };
    // The dialog values run x, y, u, v, followed by four flags in the same order that tell whether
    // each box was typed in; rows that leave the flags out expect everything kept. The same
    // numbers thus give two results: x8 survives an untouched box showing 1234.568, but becomes
    // 1234.568f once that box is typed in. z has no box and is 3 before and after in every row.
    const Case cases[] = {
        {"OK as filled on values no box shows exactly: all kept",
         {x8, 16777215.0f, 3, 0.125f, 0.75f},
         {1234.568f, 16777220.0f, 31, 191},
         {x8, 16777215.0f, 3, 0.125f, 0.75f},
         false},
        {"OK as filled on values the boxes carry exactly",
         {2, -0.5f, 3, MapFraction(63), MapFraction(255)},
         {2, -0.5f, 63, 255},
         {2, -0.5f, 3, MapFraction(63), MapFraction(255)},
         false},
        {"boxes typed back to the text they showed take that text",
         {x8, 16777215.0f, 3, 0.125f, 0.75f},
         {1234.568f, 16777220.0f, 31, 191, true, false, true, false},
         {1234.568f, 16777215.0f, 3, MapFraction(31), 0.75f},
         true},
        {"typed values, map values outside 0 to 255",
         {1, 2, 3, 0, 0},
         {-3, 100, -1, 257, true, true, true, true},
         {-3, 100, 3, MapFraction(-1), MapFraction(257)},
         true},
        {"no number and no map value the box can hold, not typed over: kept",
         {snan, kNaN, 3, 1e30f, -1e30f},
         {0, 0, 32767, -32768},
         {snan, kNaN, 3, 1e30f, -1e30f},
         false},
        {"the same, typed over",
         {snan, kNaN, 3, 1e30f, -1e30f},
         {5, 6, 7, 8, true, true, true, true},
         {5, 6, 3, MapFraction(7), MapFraction(8)},
         true},
        {"a map value that is no number shows as 0 and is kept unless typed",
         {1, 2, 3, kNaN, kNaN},
         {1, 2, 0, 4, false, false, false, true},
         {1, 2, 3, kNaN, MapFraction(4)},
         true},
        {"an infinite coordinate kept, the other axis typed",
         {std::numeric_limits<float>::infinity(), 2, 3, 0, 0},
         {0, 7, 0, 0, false, true, false, false},
         {std::numeric_limits<float>::infinity(), 7, 3, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        auto sec = Section(2);
        sec->points[1] = c.point;
        EXPECT_EQ(SetPoint(*sec, 1, c.values), c.changed) << c.what;
        EXPECT_EQ(test::PointDifference(sec->points[1], c.want), "") << c.what;
        // The neighbouring point is compared with one from a newly built section, which shows that
        // the edit went to index 1 alone.
        EXPECT_EQ(test::PointDifference(sec->points[0], Section(2)->points[0]), "") << c.what;
    }
}

// The return value tells whether the stored corners changed, not whether they make sense: 200 and
// -2 name no point of this three-point section, yet they are stored.
TEST(SetElementCorners, StoresTheCornersAsGiven) {
    auto sec = Section(3, 2);
    EXPECT_FALSE(SetElementCorners(*sec, 1, ElementRec{1, 2, 3}));       // what it holds already
    EXPECT_TRUE(SetElementCorners(*sec, 1, ElementRec{200, -2, 9999}));  // not checked
    EXPECT_EQ(Corners(sec->elements[1]), (std::array<int16_t, 3>{200, -2, 9999}));
    EXPECT_TRUE(SetElementCorners(*sec, 0, ElementRec{0, 0, 1}));
    EXPECT_EQ(Corners(sec->elements[0]), (std::array<int16_t, 3>{0, 0, 1}));
}

// ---- The texture name

TEST(SetTexture, RenamesButNeverEmptiesTheName) {
    struct Case {
        const char* text;
        bool renames;
        const char* after;
    };
    // Any difference counts as a new name, including letter case, a lone blank and bytes outside
    // ASCII, which must be stored unaltered.
    for (const Case& c :
         {Case{"grass2", true, "grass2"}, Case{"", false, "grass"}, Case{"grass", false, "grass"},
          Case{"Gras", true, "Gras"}, Case{" ", true, " "}, Case{"t\xC3\xA9", true, "t\xC3\xA9"}}) {
        auto sec = Section(0);
        // Has to be asked before SetTexture: once the name is stored, the same text would no
        // longer be a renaming, as the "grass" row shows.
        EXPECT_EQ(RenamesTexture(*sec, c.text), c.renames) << c.text;
        EXPECT_EQ(SetTexture(*sec, c.text), c.renames) << c.text;
        EXPECT_EQ(sec->texture, c.after);
    }
}

}  // namespace
}  // namespace ostrane
