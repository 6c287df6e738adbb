#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

#include "tests/view/fakes.h"
#include "view/draw_airfield.h"
#include "view/transform.h"

namespace ostrane {
namespace {

using test::FakePlanView;
using test::Primitive;

struct TransformCase {
    float x, y;
    ViewFrame frame;
    float sx, sy;
};

void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ") at zoom " << c.frame.zoom;
}

class WorldToSurfaceTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(WorldToSurfaceTest, RoundsHalvesToEven) {
    const auto& c = GetParam();
    auto p = WorldToSurface(c.x, c.y, c.frame);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->x, c.sx);
    EXPECT_EQ(p->y, c.sy);
    // The plan view places a section's slots all at once, by the same rule.
    std::array<PointRec, kMaxPoints> points{};
    points[1] = {c.x, c.y, 0, 0, 0};
    PlacedSlots placed;
    PlaceSlots(points, c.frame, &placed);
    EXPECT_TRUE(placed.drawable[1]);
    EXPECT_EQ(placed.x[1], c.sx);
    EXPECT_EQ(placed.y[1], c.sy);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldToSurfaceTest,
                         ::testing::Values(
                             // 3000 / 3000 * 312.5 + 312 = 624.5 -> 624; -3000 gives -0.5 -> 0.
                             TransformCase{3000, 3000, {3000, 312, 312, 625, 625}, 624, 0},
                             TransformCase{-3000, -3000, {3000, 312, 312, 625, 625}, 0, 624},
                             TransformCase{0, 0, {3000, 312, 312, 625, 625}, 312, 312},
                             // The size is read as given: a 621-pixel surface halves to 310.5.
                             TransformCase{3000, 0, {3000, 310, 310, 621, 621}, 620, 310},
                             TransformCase{100, -50, {500, 0, 0, 625, 625}, 62, 31},
                             // Negative zoom mirrors the view.
                             TransformCase{1000, 1000, {-1000, 312, 312, 625, 625}, 0, 624},
                             // Double, not float: 4.8 / 3000 * 312.5 is just above 0.5 in
                             // double, exactly 0.5 in float (which would give 312 and 312).
                             TransformCase{4.8f, 4.8f, {3000, 312, 312, 625, 625}, 313, 311},
                             // Width for x, height for y: on a surface of 625 x 400 (or 800 x
                             // 500) a swap would give 512 (or 75, 62.5).
                             TransformCase{3000, 3000, {3000, 312, 200, 625, 400}, 624, 0},
                             TransformCase{-1500, 1500, {3000, 100, 300, 800, 500}, -100, 175}));

TEST(WorldToSurface, GivesNothingWhereThePositionCannotBeDrawn) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(WorldToSurface(1, 1, {0, 312, 312, 625, 625}));  // zoom 0 before any load
    EXPECT_FALSE(WorldToSurface(nan, 0, {3000, 312, 312, 625, 625}));
    EXPECT_FALSE(WorldToSurface(0, inf, {3000, 312, 312, 625, 625}));
    EXPECT_FALSE(WorldToSurface(3e38f, 0, {500, 312, 312, 625, 625}));  // beyond 32 bits
    // The last representable column is still drawn.
    EXPECT_TRUE(WorldToSurface(2147483647.0f / 1.25f - 1000, 0, {1, 0, 0, 2.5f, 2.5f}));
}

TEST(SurfaceToWorld, InvertsTheTransform) {
    auto w = SurfaceToWorld(624.5f, 0.5f, {3000, 312, 312, 625, 625});
    EXPECT_FLOAT_EQ(w.x, 3000);
    EXPECT_FLOAT_EQ(w.y, 2990.4f);
    // Evaluated in double and rounded once: (400 - 312) / 312.5 * 3000 = 844.8.
    EXPECT_EQ(SurfaceToWorld(400, 312, {3000, 312, 312, 625, 625}).x, 844.8f);
    // Columns where the same formula in float lands a float away (-2985.59985 for column 1).
    EXPECT_EQ(SurfaceToWorld(1, 312, {3000, 312, 312, 625, 625}).x, -2985.6f);
    EXPECT_EQ(SurfaceToWorld(8, 312, {3000, 312, 312, 625, 625}).x, -2918.4f);
    EXPECT_EQ(SurfaceToWorld(312, 10, {3000, 312, 312, 625, 625}).y, 2899.2f);
    // Width for x, height for y: on 625 x 400 a swap would give 960 for y.
    const WorldPoint w2 = SurfaceToWorld(400, 100, {3000, 312, 200, 625, 400});
    EXPECT_EQ(w2.x, 844.8f);
    EXPECT_EQ(w2.y, 1500);
}

TEST(CentreOrigin, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(CentreOrigin(625), 312);
    EXPECT_EQ(CentreOrigin(621), 310);
    EXPECT_EQ(CentreOrigin(623), 312);
    EXPECT_EQ(CentreOrigin(624), 312);
}

class DrawAirfieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.zoom = 3000;
        state.xorigin = 312;
        state.yorigin = 312;
    }
    SectionRec& Section(int s) { return field->sections[s]; }
    void AddPoint(int s, float x, float y, float u = 0, float v = 0) {
        auto& sec = Section(s);
        sec.points[sec.numpoints++] = PointRec{x, y, 7, u, v};
    }
    void AddElement(int s, int16_t a, int16_t b, int16_t c) {
        auto& sec = Section(s);
        sec.elements[sec.numelements++] = ElementRec{a, b, c};
    }

    std::unique_ptr<Airfield> field = std::make_unique<Airfield>();
    EditorState state;
    FakePlanView view;
};

TEST_F(DrawAirfieldTest, SingleSectionFillsTextsAndBothLists) {
    field->numsections = 1;
    Section(0).texture = "asphalt";
    AddPoint(0, 1500, -0.5f, 0.5f, 1.0f);
    AddPoint(0, 1234.5678f, 0, -0.001f, 0);
    AddElement(0, 0, 1, -1);

    DrawAirfield(*field, state, 0, view);

    EXPECT_EQ(view.texture, "asphalt");
    EXPECT_EQ(view.pointcount, "2");
    EXPECT_EQ(view.elementcount, "1");
    ASSERT_EQ(view.points.Rows(), 3);
    const std::vector<std::vector<std::string>> want = {{"0", "1500", "-0.5", "127", "255"},
                                                        {"1", "1234.568", "0", "-1", "0"}};
    for (int r = 1; r <= 2; ++r) {
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(view.points.TextMatrix(r, c), want[r - 1][c]);
    }
    ASSERT_EQ(view.elements.Rows(), 2);
    EXPECT_EQ(view.elements.TextMatrix(1, 0), "0");
    EXPECT_EQ(view.elements.TextMatrix(1, 3), "-1");
}

TEST_F(DrawAirfieldTest, MarksThePointOfTheCurrentRowAndDrawsMarkersBeforeOutlines) {
    field->numsections = 1;
    for (int k = 0; k < 4; ++k)
        AddPoint(0, k * 300.0f, 0);
    AddElement(0, 0, 1, 2);
    view.points.SetRows(5);
    view.points.row = 3;  // data row 3 is point 2

    DrawAirfield(*field, state, 0, view);

    const auto& d = view.surface.drawn;
    ASSERT_EQ(d.size(), 4u + 3u);
    for (int k = 0; k < 4; ++k) {
        const bool selected = k == 2;
        EXPECT_EQ(d[k].kind, Primitive::Circle);
        EXPECT_EQ(d[k].c, selected ? 2 : 1);
        EXPECT_EQ(d[k].colour, selected ? kBlue : kRed);
        EXPECT_EQ(d[k].width, 3);
    }
    // 300 / 3000 * 312.5 = 31.25 per point: 312, 343.25 -> 343, 374.5 -> 374, 405.75 -> 406.
    EXPECT_EQ(d[1].a, 343);
    EXPECT_EQ(d[2].a, 374);
    EXPECT_EQ(d[3].a, 406);
    EXPECT_EQ(d[4], (Primitive{Primitive::Line, 312, 312, 343, 312, kBlack, 1}));
    EXPECT_EQ(d[5], (Primitive{Primitive::Line, 343, 312, 374, 312, kBlack, 1}));
    EXPECT_EQ(d[6], (Primitive{Primitive::Line, 374, 312, 312, 312, kBlack, 1}));
}

// The size is read for each section as it is drawn, not kept from an earlier redraw: a surface
// of 500 x 400 puts x = 3000 at 312 + 250 = 562 and y = 3000 at 312 - 200 = 112.
TEST_F(DrawAirfieldTest, ReadsTheSurfaceSizeForEachSectionDrawn) {
    field->numsections = 2;
    AddPoint(0, 3000, 3000);
    AddPoint(1, 3000, 3000);
    DrawAirfield(*field, state, 0, view);
    ASSERT_EQ(view.surface.drawn.size(), 1u);
    EXPECT_EQ(view.surface.drawn[0].a, 624);
    EXPECT_EQ(view.surface.drawn[0].b, 0);
    const int reads = view.surface.scale_reads;
    EXPECT_GE(reads, 1);

    view.surface.width = 500;
    view.surface.height = 400;
    DrawAirfield(*field, state, -1, view);
    ASSERT_EQ(view.surface.drawn.size(), 2u);
    for (const Primitive& p : view.surface.drawn)
        EXPECT_EQ(p, (Primitive{Primitive::Circle, 562, 112, 1, 0, kRed, 3}));
    EXPECT_GE(view.surface.scale_reads - reads, 2);
}

TEST_F(DrawAirfieldTest, WithoutShowPointsListsAndOutlinesButNoMarkers) {
    field->numsections = 1;
    AddPoint(0, 0, 0);
    AddElement(0, 0, 0, 0);
    view.showpoints = false;
    DrawAirfield(*field, state, 0, view);
    EXPECT_TRUE(view.surface.circles().empty());
    EXPECT_EQ(view.surface.lines().size(), 3u);
    EXPECT_EQ(view.points.Rows(), 2);
}

TEST_F(DrawAirfieldTest, CornersUseSlotsDirectlyAndOutOfRangeCornersDrawNoOutline) {
    field->numsections = 1;
    for (int k = 0; k < 5; ++k)
        AddPoint(0, 0, 0);
    Section(0).points[10] = PointRec{3000, 3000, 0, 0, 0};  // leftover slot beyond the count
    AddElement(0, 0, 10, 0);
    AddElement(0, 0, 256, 1);
    AddElement(0, -1, 0, 1);
    view.showpoints = false;

    DrawAirfield(*field, state, 0, view);

    ASSERT_EQ(view.surface.lines().size(), 3u);
    EXPECT_EQ(view.surface.lines()[0], (Primitive{Primitive::Line, 312, 312, 624, 0, kBlack, 1}));
    // Still listed, as stored.
    EXPECT_EQ(view.elements.TextMatrix(2, 2), "256");
    EXPECT_EQ(view.elements.TextMatrix(3, 1), "-1");
}

TEST_F(DrawAirfieldTest, UndrawablePositionsAreSkipped) {
    field->numsections = 1;
    AddPoint(0, std::numeric_limits<float>::quiet_NaN(), 0);
    AddPoint(0, 0, 0);
    AddElement(0, 0, 1, 1);
    DrawAirfield(*field, state, 0, view);
    EXPECT_EQ(view.surface.circles().size(), 1u);
    EXPECT_EQ(view.surface.lines().size(), 1u);  // only the side from 1 to 1 has both ends
    EXPECT_EQ(view.points.TextMatrix(1, 1), "NaN");

    state.zoom = 0;  // before any load
    DrawAirfield(*field, state, 0, view);
    EXPECT_TRUE(view.surface.drawn.empty());
    EXPECT_EQ(view.points.Rows(), 3);
}

TEST_F(DrawAirfieldTest, EmptySectionClearsAndKeepsOnlyHeaders) {
    field->numsections = 1;
    view.points.SetRows(7);
    DrawAirfield(*field, state, 0, view);
    EXPECT_EQ(view.surface.cls_count, 1);
    EXPECT_TRUE(view.surface.drawn.empty());
    EXPECT_EQ(view.pointcount, "0");
    EXPECT_EQ(view.elementcount, "0");
    EXPECT_EQ(view.points.Rows(), 1);
    EXPECT_EQ(view.elements.Rows(), 1);
    EXPECT_EQ(view.texture, "");
}

TEST_F(DrawAirfieldTest, AllSectionsDrawsEverySectionInOrderWithoutSelection) {
    field->numsections = 2;
    AddPoint(0, 0, 0);
    AddPoint(1, 300, 0);
    AddElement(1, 0, 0, 0);
    AddPoint(2, 600, 0);  // beyond the count of sections: never drawn
    view.points.SetRows(3);
    view.points.row = 1;

    DrawAirfield(*field, state, -1, view);

    const auto& d = view.surface.drawn;
    EXPECT_EQ(view.surface.sections_drawn, 2);  // one call for each section
    ASSERT_EQ(d.size(), 1u + 1u + 3u);
    EXPECT_EQ(d[0], (Primitive{Primitive::Circle, 312, 312, 1, 0, kRed, 3}));
    EXPECT_EQ(d[1], (Primitive{Primitive::Circle, 343, 312, 1, 0, kRed, 3}));
    EXPECT_EQ(d[2].kind, Primitive::Line);
    EXPECT_EQ(view.points.Rows(), 1);
    EXPECT_EQ(view.elements.Rows(), 1);
    EXPECT_EQ(view.texture, "untouched");
    EXPECT_EQ(view.pointcount, "untouched");
    EXPECT_EQ(view.elementcount, "untouched");
}

TEST_F(DrawAirfieldTest, AllSectionsWithoutShowPointsDrawsOutlinesButNoMarkers) {
    field->numsections = 2;
    AddPoint(0, 0, 0);
    AddPoint(1, 300, 0);
    AddElement(1, 0, 0, 0);
    view.showpoints = false;
    DrawAirfield(*field, state, -1, view);
    EXPECT_TRUE(view.surface.circles().empty());
    EXPECT_EQ(view.surface.lines().size(), 3u);
}

TEST_F(DrawAirfieldTest, AllSectionsWithNoSectionsOnlyClears) {
    view.points.SetRows(4);
    DrawAirfield(*field, state, -1, view);
    EXPECT_EQ(view.surface.cls_count, 1);
    EXPECT_TRUE(view.surface.drawn.empty());
    EXPECT_EQ(view.points.Rows(), 1);
    EXPECT_EQ(view.texture, "untouched");
}

// The fixed column's numbers are written when the row count changes, and only then; whatever
// the counts before, every row shows its index.
TEST_F(DrawAirfieldTest, TheFixedColumnIsNumberedWhenTheRowCountChanges) {
    field->numsections = 2;
    AddPoint(0, 0, 0);  // one point: the window's first, empty row, unnumbered until now
    for (int k = 0; k < 3; ++k)
        AddPoint(1, k, 0);
    AddElement(1, 0, 1, 2);
    auto numbered = [&](const test::FakeGrid& g) {
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, 0) != std::to_string(r - 1)) return false;
        }
        return true;
    };
    for (int secnum : {0, 1, 1, -1, 1, 0, 0}) {
        SCOPED_TRACE(secnum);
        const int before = view.points.fixed_writes;
        const int rows = view.points.Rows();
        DrawAirfield(*field, state, secnum, view);
        EXPECT_TRUE(numbered(view.points));
        EXPECT_TRUE(numbered(view.elements));
        const bool same = rows == view.points.Rows() && before > 0;
        EXPECT_EQ(view.points.fixed_writes - before, same ? 0 : view.points.Rows() - 1);
    }
}

// A memo spares the cells that show their fields already; the lists must end exactly as a
// refill without one leaves them, whatever changed in between and whoever wrote to the grids.
TEST_F(DrawAirfieldTest, AMemoWritesOnlyTheCellsWhoseFieldsChanged) {
    field->numsections = 2;
    for (int k = 0; k < 6; ++k)
        AddPoint(0, 100.0f * k, -50.0f * k, 0.1f * k, 0.2f * k);
    for (int k = 0; k < 6; ++k)
        AddPoint(1, 100.0f * k, -50.0f * k, 0.1f * k, 0.3f * k);  // differs in v alone
    for (int k = 0; k < 4; ++k)
        AddElement(0, k, k + 1, k + 2);
    for (int k = 0; k < 4; ++k)
        AddElement(1, k, k + 1, k + 2);
    ListMemo memo;
    struct Step {
        const char* what;
        std::function<void()> change;
        int secnum;
        int point_writes, element_writes;  // data cells written, in single-section mode
    };
    const std::vector<Step> steps = {
        {"first refill", [] {}, 0, 24, 12},
        {"nothing changed", [] {}, 0, 0, 0},
        {"one point moved", [&] { Section(0).points[2].x += 1; }, 0, 1, 0},
        {"two points moved", [&] { Section(0).points[4].y = Section(0).points[5].y = 3; }, 0, 2, 0},
        {"u of a point", [&] { Section(0).points[1].u = 0.75f; }, 0, 1, 0},
        {"a corner", [&] { Section(0).elements[3].p2 = 0; }, 0, 0, 1},
        // The same text, other bits: written again, which changes nothing shown.
        {"x from 0 to -0", [&] { Section(0).points[0].x = -0.0f; }, 0, 1, 0},
        {"another writer", [&] { view.points.SetTextMatrix(3, 1, "junk"); }, 0, 24, 0},
        {"rows changed elsewhere", [&] { view.elements.SetRows(2); }, 0, 0, 12},
        // Cells are remembered by their fields, not by section: section 1 differs from section
        // 0 as changed above in v of points 1 to 5, u of 1, x of 0 and 2, y of 4 and 5, and in
        // the one corner.
        {"other section, same counts", [] {}, 1, 10, 1},
        {"a point added", [&] { AddPoint(1, 7, 7); }, 1, 28, 0},
        {"all sections", [] {}, -1, 0, 0},
        {"back to one section", [] {}, 1, 28, 12},
        {"a far point", [&] { Section(1).points[6].x = 1e30f; }, 1, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const int points_before = view.points.data_writes;
        const int elements_before = view.elements.data_writes;
        DrawAirfield(*field, state, step.secnum, view, &memo);
        FakePlanView full;
        DrawAirfield(*field, state, step.secnum, full);
        for (auto [grid, want] :
             {std::pair{&view.points, &full.points}, std::pair{&view.elements, &full.elements}}) {
            ASSERT_EQ(grid->Rows(), want->Rows());
            for (int r = 1; r < grid->Rows(); ++r) {
                for (int c = 0; c < grid->Cols(); ++c)
                    EXPECT_EQ(grid->TextMatrix(r, c), want->TextMatrix(r, c)) << r << "," << c;
            }
        }
        if (step.secnum >= 0) {
            EXPECT_EQ(view.points.data_writes - points_before, step.point_writes);
            EXPECT_EQ(view.elements.data_writes - elements_before, step.element_writes);
        }
        EXPECT_EQ(view.surface.drawn, full.surface.drawn);
    }
}

TEST_F(DrawAirfieldTest, FullSectionFillsEveryRow) {
    field->numsections = 1;
    for (int k = 0; k < kMaxPoints; ++k)
        AddPoint(0, k, -k);
    for (int k = 0; k < kMaxElements; ++k)
        AddElement(0, k, 255 - k, 0);
    DrawAirfield(*field, state, 0, view);
    EXPECT_EQ(view.points.Rows(), 257);
    EXPECT_EQ(view.points.TextMatrix(256, 0), "255");
    EXPECT_EQ(view.points.TextMatrix(256, 2), "-255");
    EXPECT_EQ(view.elements.TextMatrix(256, 2), "0");
    EXPECT_EQ(view.surface.circles().size(), 256u);
    EXPECT_EQ(view.surface.lines().size(), 768u);
}

}  // namespace
}  // namespace ostrane
