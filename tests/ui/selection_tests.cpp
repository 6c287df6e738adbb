// The selection of many points in the real window: the rubber band, the points grid's ranges
// and toggles, Select All and Esc, moving a group by dragging and by the arrow keys, deleting
// a selection, and undo of each.
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <array>
#include <bit>
#include <chrono>

#include "cli/airfield_json.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_transform.h"
#include "view/transform.h"

namespace ostrane {
namespace {

using namespace test;

// After a load the world origin is at surface pixel (312, 312) and a pixel is 9.6 world units.
const ViewFrame kLoadedView{3000, 312, 312, 625, 625};

// Five points: three on a row at the origin, one up and right, one down and left.
//   point 0 (0, 0) at pixel (312, 312), 1 (96, 0) at (322, 312), 2 (192, 0) at (332, 312),
//   3 (960, 960) at (412, 212), 4 (-960, -960) at (212, 412).
const QPoint kAt[] = {{312, 312}, {322, 312}, {332, 312}, {412, 212}, {212, 412}};

class SelectionTest : public MainWindowTest {
  protected:
    void LoadFive(int sections = 1) {
        auto f = std::make_unique<Airfield>();
        f->numsections = sections;
        for (int s = 0; s < sections; ++s) {
            SectionRec& sec = f->sections[s];
            sec.texture = "grass";
            const std::pair<float, float> pts[] = {
                {0, 0}, {96, 0}, {192, 0}, {960, 960}, {-960, -960}};
            for (auto [x, y] : pts)
                sec.points[sec.numpoints++] = PointRec{x, y, 3, 0.25f, 0.75f};
        }
        Load(*f);
        original = std::move(f);
    }
    SectionRec& Sec() { return model().sections[window->state.currsec]; }

    void Mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SendMouse(window->pic_airfield, type, at, Qt::LeftButton, mods);
    }
    // A rubber band from one surface pixel to another, with the modifiers held throughout.
    void Band(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, mods);
        Mouse(QEvent::MouseMove, (from + to) / 2, mods);
        Mouse(QEvent::MouseMove, to, mods);
        Mouse(QEvent::MouseButtonRelease, to, mods);
    }
    void Keys(QKeySequence keys, QWidget* focus) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        focus->setFocus();
        QTest::keySequence(QApplication::focusWidget(), keys);
    }

    // Which markers are drawn blue: the ring's pixel two to the right of the centre is blue
    // on a selected marker (radius 2) and red on any other (radius 1, pen 3).
    std::vector<int> BlueMarkers() {
        std::vector<int> blue;
        for (int k = 0; k < 5; ++k) {
            const Colour c = window->pic_airfield->Pixel(kAt[k].x() + 2, kAt[k].y());
            EXPECT_TRUE(c == kBlue || c == kRed) << k;
            if (c == kBlue) blue.push_back(k);
        }
        return blue;
    }
    // The points grid's highlighted data rows, as their records' indices.
    std::vector<int> GridRows() {
        std::vector<int> rows;
        ListGrid* g = window->flx_points;
        for (int r = 1; r < g->Rows(); ++r) {
            const QVariant back = g->model()->data(g->model()->index(r - 1, 0), Qt::BackgroundRole);
            if (back.isValid()) rows.push_back(r - 1);
        }
        return rows;
    }
    std::vector<int> Selected() { return window->Selected().Indices(); }
    void ExpectSelected(const std::vector<int>& want) {
        EXPECT_EQ(Selected(), want);
        EXPECT_EQ(BlueMarkers(), want);
        EXPECT_EQ(GridRows(), want);
    }
    void Trigger(Command c) { window->commands()[c]->trigger(); }

    std::unique_ptr<Airfield> original;
};

TEST_F(SelectionTest, TheRubberBandSelectsThePointsInsideItAndShiftAndCtrlCombine) {
    LoadFive();
    ExpectSelected({0});  // the current row's point, as after every load
    // While the band is dragged its outline is dotted over the view: every other pixel.
    Mouse(QEvent::MouseButtonPress, QPointF(300, 300));
    Mouse(QEvent::MouseMove, QPointF(340, 320));
    EXPECT_EQ(window->pic_airfield->Pixel(320, 300), kBlack);
    EXPECT_EQ(window->pic_airfield->Pixel(321, 300), kPaleGreen);
    EXPECT_EQ(window->pic_airfield->Pixel(340, 310), kBlack);
    EXPECT_EQ(window->pic_airfield->Pixel(340, 311), kPaleGreen);
    EXPECT_EQ(window->pic_airfield->Pixel(320, 305), kPaleGreen);  // inside stays as it was
    Mouse(QEvent::MouseButtonRelease, QPointF(340, 320));
    ExpectSelected({0, 1, 2});
    EXPECT_EQ(window->pic_airfield->Pixel(320, 300), kPaleGreen);  // the band is gone
    // Shift adds the points of the next band.
    Band(QPointF(400, 200), QPointF(420, 220), Qt::ShiftModifier);
    ExpectSelected({0, 1, 2, 3});
    // Ctrl toggles: 2 and 3 leave, 4 joins.
    Band(QPointF(328, 200), QPointF(420, 320), Qt::ControlModifier);
    ExpectSelected({0, 1});
    Band(QPointF(200, 400), QPointF(220, 420), Qt::ControlModifier);
    ExpectSelected({0, 1, 4});
    // A plain band replaces the selection; one point inside is the current row.
    Band(QPointF(405, 205), QPointF(420, 220));
    ExpectSelected({3});
    EXPECT_EQ(window->flx_points->Row(), 4);
    // A band round nothing leaves the current row's point.
    Band(QPointF(100, 100), QPointF(120, 120));
    ExpectSelected({3});
    // Nothing moved, and no step was made.
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    EXPECT_EQ(window->history().UndoCount(), 0u);
}

TEST_F(SelectionTest, APressWithoutAMoveOrEscClearsTheSelectionOfMany) {
    LoadFive();
    Band(QPointF(300, 300), QPointF(340, 320));
    ExpectSelected({0, 1, 2});
    Mouse(QEvent::MouseButtonPress, QPointF(100, 500));
    Mouse(QEvent::MouseButtonRelease, QPointF(100, 500));
    ExpectSelected({0});  // the current row stays the one selected
    Band(QPointF(300, 300), QPointF(340, 320));
    Keys(QKeySequence(Qt::Key_Escape), window->pic_airfield);
    ExpectSelected({0});
}

TEST_F(SelectionTest, CtrlASelectsEveryPointAndTheSelectionEmptiesOnAChangeOfView) {
    LoadFive(2);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_A), window->pic_airfield);
    ExpectSelected({0, 1, 2, 3, 4});
    // Another section starts without it.
    window->hscr_currsec->setValue(2);
    ExpectSelected({0});
    Trigger(Command::SelectAll);
    ExpectSelected({0, 1, 2, 3, 4});
    // "Show All?" forgets it too, and so does a load.
    window->chk_allsec->setChecked(true);
    window->chk_allsec->setChecked(false);
    ExpectSelected({0});
    Trigger(Command::SelectAll);
    LoadPath(window->AirfieldFile());
    ExpectSelected({0});
}

TEST_F(SelectionTest, TheGridsShiftClickShiftArrowAndCtrlClickFollowIntoTheView) {
    LoadFive();
    ListGrid* g = window->flx_points;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellCentre(g, 2, 1));
    ExpectSelected({1});
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(g, 4, 1));
    ExpectSelected({1, 2, 3});
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    ExpectSelected({1, 2, 3, 4});
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(g, 3, 1));
    ExpectSelected({1, 3, 4});
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(g, 1, 1));
    ExpectSelected({0, 1, 3, 4});
    // A plain click selects its row alone, as ever.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellCentre(g, 5, 1));
    ExpectSelected({4});
    // Ctrl+click on another row makes two; on one of them again leaves one.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(g, 1, 1));
    ExpectSelected({0, 4});
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(g, 5, 1));
    ExpectSelected({0});
}

TEST_F(SelectionTest, AGroupDragMovesEverySelectedPointByThePressedPointsDisplacement) {
    LoadFive();
    Band(QPointF(300, 300), QPointF(340, 320));          // 0, 1 and 2
    Mouse(QEvent::MouseButtonPress, QPointF(323, 313));  // on point 1
    Mouse(QEvent::MouseMove, QPointF(350.5, 290.25));
    const WorldPoint w = SurfaceToWorld(350.5f, 290.25f, kLoadedView);
    // The pressed point is at the cursor; the others moved as far, rounded once.
    EXPECT_EQ(Sec().points[1].x, w.x);
    EXPECT_EQ(Sec().points[1].y, w.y);
    EXPECT_EQ(Sec().points[0].x, static_cast<float>(0.0 + (double{w.x} - 96.0)));
    EXPECT_EQ(Sec().points[0].y, w.y);
    EXPECT_EQ(Sec().points[2].x, static_cast<float>(192.0 + (double{w.x} - 96.0)));
    EXPECT_EQ(Sec().points[3].x, 960.0f);  // not selected
    EXPECT_EQ(Sec().points[0].z, 3.0f);
    QTest::qWait(40);
    EXPECT_NE(window->Label_readout->text().indexOf(QStringLiteral("   dx ")), -1)
        << window->Label_readout->text().toStdString();
    EXPECT_NE(window->Label_readout->text().indexOf(QStringLiteral("w 192  h 0")), -1);
    Mouse(QEvent::MouseButtonRelease, QPointF(350.5, 290.25));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    // One step, undone whole; the selection stays on its points.
    EXPECT_EQ(window->history().UndoCount(), 1u);
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    ExpectSelected({0, 1, 2});
    // A press on a point outside the selection drags it alone and selects it.
    Mouse(QEvent::MouseButtonPress, QPointF(412, 212));
    Mouse(QEvent::MouseMove, QPointF(420, 220));
    Mouse(QEvent::MouseButtonRelease, QPointF(420, 220));
    EXPECT_EQ(Sec().points[0].x, 0.0f);
    EXPECT_EQ(Sec().points[3].x, SurfaceToWorld(420, 220, kLoadedView).x);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(GridRows(), std::vector<int>{3});
}

TEST_F(SelectionTest, ShiftHoldsADragToTheNearerAxisThroughThePress) {
    LoadFive();
    // Single drag: the cursor is further off horizontally, so y stays at the press's.
    Mouse(QEvent::MouseButtonPress, QPointF(412, 212));
    Mouse(QEvent::MouseMove, QPointF(452, 220), Qt::ShiftModifier);
    const WorldPoint press = SurfaceToWorld(412, 212, kLoadedView);
    const WorldPoint at = SurfaceToWorld(452, 220, kLoadedView);
    EXPECT_EQ(Sec().points[3].x, at.x);
    EXPECT_EQ(Sec().points[3].y, press.y);
    Mouse(QEvent::MouseButtonRelease, QPointF(452, 220), Qt::ShiftModifier);
}

TEST_F(SelectionTest, EscDuringADragPutsEveryPointBackAndRecordsNoStep) {
    LoadFive();
    Band(QPointF(300, 300), QPointF(340, 320));
    Mouse(QEvent::MouseButtonPress, QPointF(322, 312));
    Mouse(QEvent::MouseMove, QPointF(380, 250));
    ASSERT_NE(Sec().points[0].x, 0.0f);
    Keys(QKeySequence(Qt::Key_Escape), window->pic_airfield);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    EXPECT_EQ(window->state.dragpt, -1);
    Mouse(QEvent::MouseMove, QPointF(390, 260));  // the drag is over
    Mouse(QEvent::MouseButtonRelease, QPointF(390, 260));
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    EXPECT_EQ(window->history().UndoCount(), 0u);
    EXPECT_FALSE(window->isWindowModified());
    ExpectSelected({0, 1, 2});  // the selection stays; the next Esc clears it
    // A drag of one point is put back the same way.
    Mouse(QEvent::MouseButtonPress, QPointF(412, 212));
    Mouse(QEvent::MouseMove, QPointF(450, 250));
    Trigger(Command::ClearSelection);
    Mouse(QEvent::MouseButtonRelease, QPointF(450, 250));
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    EXPECT_EQ(window->history().UndoCount(), 0u);
}

TEST_F(SelectionTest, ArrowKeysOnThePlanViewNudgeTheSelectionOnePixelOrTen) {
    LoadFive();
    // A click on the plan view gives it the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(window->pic_airfield, Qt::LeftButton, {}, QPoint(100, 500));
    ASSERT_EQ(QApplication::focusWidget(), window->pic_airfield);
    QTest::keyClick(window->pic_airfield, Qt::Key_Right);  // point 0, the current row's
    EXPECT_EQ(Sec().points[0].x, 9.6f);
    QTest::keyClick(window->pic_airfield, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Sec().points[0].y, 96.0f);
    EXPECT_EQ(window->history().UndoCount(), 2u);
    // With many selected all move, one step a press.
    Band(QPointF(300, 320), QPointF(420, 200));  // 0 (now at about (313, 302)), 1, 2, 3
    ASSERT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
    QTest::keyClick(window->pic_airfield, Qt::Key_Left);
    EXPECT_EQ(Sec().points[0].x, static_cast<float>(double{9.6f} - 9.6));
    EXPECT_EQ(Sec().points[1].x, static_cast<float>(96.0 - 9.6));
    EXPECT_EQ(Sec().points[3].x, static_cast<float>(960.0 - 9.6));
    EXPECT_EQ(Sec().points[4].x, -960.0f);
    EXPECT_EQ(window->history().UndoCount(), 3u);
    Trigger(Command::Undo);
    Trigger(Command::Undo);
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
}

// Presses of the same arrow, each within a second of the one before and with nothing done
// between, are one step; another arrow, Shift, a pause of a second or an undo starts a new one.
TEST_F(SelectionTest, ARunOfPressesOfOneArrowIsOneStep) {
    LoadFive();
    std::chrono::steady_clock::time_point now{};
    window->SetClock([&] { return now; });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(window->pic_airfield, Qt::LeftButton, {}, QPoint(100, 500));
    ASSERT_EQ(QApplication::focusWidget(), window->pic_airfield);
    using std::chrono::milliseconds;
    struct Press {
        int at_ms;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t steps;  // the undo steps after the press
    };
    const Press presses[] = {
        {0, Qt::Key_Right, {}, 1},
        {400, Qt::Key_Right, {}, 1},
        {1300, Qt::Key_Right, {}, 1},  // each within a second of the one before
        {2300, Qt::Key_Right, {}, 2},  // a second after
        {2400, Qt::Key_Left, {}, 3},
        {2500, Qt::Key_Left, {}, 3},
        {2600, Qt::Key_Left, Qt::ShiftModifier, 4},
        {2700, Qt::Key_Left, Qt::ShiftModifier, 4},
        {2800, Qt::Key_Up, {}, 5},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.at_ms);
        now = std::chrono::steady_clock::time_point(milliseconds(p.at_ms));
        QTest::keyClick(window->pic_airfield, p.key, p.modifiers);
        EXPECT_EQ(window->history().UndoCount(), p.steps);
    }
    // Point 0 at x 0: four presses right, two left and two of ten left, and up once, each
    // press one screen pixel of 9.6 units at the zoom a load opens with, rounded to float.
    const auto pressed = [](float x, double d) { return static_cast<float>(double{x} + d); };
    float x = 0;
    for (double d : {9.6, 9.6, 9.6, 9.6, -9.6, -9.6, -96.0, -96.0})
        x = pressed(x, d);
    EXPECT_EQ(Sec().points[0].x, x);
    EXPECT_EQ(Sec().points[0].y, 9.6f);

    // An undo between two presses of the same arrow: the next press is a step of its own.
    Trigger(Command::Undo);
    EXPECT_EQ(window->history().UndoCount(), 4u);
    now += milliseconds(100);
    QTest::keyClick(window->pic_airfield, Qt::Key_Up);
    EXPECT_EQ(window->history().UndoCount(), 5u);
    now += milliseconds(100);
    QTest::keyClick(window->pic_airfield, Qt::Key_Up);
    EXPECT_EQ(window->history().UndoCount(), 5u);
    // One undo takes back the run of two; four more bring back what was loaded.
    Trigger(Command::Undo);
    EXPECT_EQ(Sec().points[0].y, 0.0f);
    for (int k = 0; k < 4; ++k)
        Trigger(Command::Undo);
    EXPECT_EQ(window->history().UndoCount(), 0u);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
}

TEST_F(SelectionTest, DeleteAsksOnceForTheSelectionAndIsOneStep) {
    LoadFive();
    Band(QPointF(300, 300), QPointF(340, 320));
    msgbox->answers.push_back(false);
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
    EXPECT_EQ(msgbox->questions, std::vector<std::string>{"Delete the 3 selected points?"});
    EXPECT_EQ(Sec().numpoints, 5);
    msgbox->answers.push_back(true);
    QTest::keyClick(window->pic_airfield, Qt::Key_Delete);  // the plan view's key asks the same
    EXPECT_EQ(msgbox->questions.back(), "Delete the 3 selected points?");
    ASSERT_EQ(Sec().numpoints, 2);
    EXPECT_EQ(Sec().points[0].x, 960.0f);
    EXPECT_EQ(Sec().points[1].x, -960.0f);
    EXPECT_EQ(window->history().UndoCount(), 1u);
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
}

TEST_F(SelectionTest, WeldPutsNearPointsOnTheirMeanAndSelectPartnersFindsTheSameSpot) {
    auto f = std::make_unique<Airfield>();
    f->numsections = 1;
    SectionRec& sec = f->sections[0];
    sec.texture = "grass";
    const PointRec pts[] = {{0, 0, 1, 0.5f, 0.5f},
                            {10, 6, 2, 0.25f, 0.25f},
                            {300, 300, 3, 0, 0},
                            {0, 0, 4, 1, 1},
                            {30, 6, 5, 0, 0}};
    for (const PointRec& p : pts)
        sec.points[sec.numpoints++] = p;
    Load(*f);
    // The current row's point 0 and its partner 3.
    Trigger(Command::SelectPartners);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
    // 0, 1, 3 and 4 in the band: 4 lies within reach of 1 only, which is within reach of 0
    // and 3, so all four are one spot; 2 is not selected.
    Band(QPointF(305, 305), QPointF(318, 318));
    ASSERT_EQ(Selected(), (std::vector<int>{0, 1, 3, 4}));
    Keys(QKeySequence(Qt::CTRL | Qt::Key_J), window->pic_airfield);
    const float mx = static_cast<float>((0.0 + 10 + 0 + 30) / 4);
    const float my = static_cast<float>((0.0 + 6 + 0 + 6) / 4);
    for (int k : {0, 1, 3, 4}) {
        EXPECT_EQ(model().sections[0].points[k].x, mx) << k;
        EXPECT_EQ(model().sections[0].points[k].y, my) << k;
        EXPECT_EQ(model().sections[0].points[k].z, pts[k].z) << k;
        EXPECT_EQ(model().sections[0].points[k].u, pts[k].u) << k;
    }
    EXPECT_EQ(model().sections[0].points[2].x, 300.0f);
    EXPECT_EQ(window->history().UndoCount(), 1u);
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*f));
}

TEST_F(SelectionTest, TransformSelectionTurnsMovesAndSetsTheHeightAsOneStep) {
    LoadFive();
    Band(QPointF(300, 300), QPointF(340, 320));  // 0 (0, 0), 1 (96, 0), 2 (192, 0)
    // Cancel changes nothing, whatever was typed.
    ModalAnswer cancel(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_transform*>(m);
        ASSERT_NE(d, nullptr);
        d->txt_dx->selectAll();
        QTest::keyClicks(d->txt_dx, "50");
        QTest::mouseClick(d->cmd_cancel, Qt::LeftButton);
    });
    Keys(QKeySequence(Qt::CTRL | Qt::Key_T), window->pic_airfield);
    EXPECT_TRUE(cancel.answered());
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    // A quarter turn about the box's centre (96, 0), then 100 to the right and 1 up: "1x"
    // turns red and keeps the last number it read, 1.
    ModalAnswer ok(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_transform*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->txt_about_x->text(), "96");
        EXPECT_EQ(d->txt_dx->text(), "0");  // the last dialog's text is not kept
        d->txt_degrees->selectAll();
        QTest::keyClicks(d->txt_degrees, "90");
        d->txt_dx->selectAll();
        QTest::keyClicks(d->txt_dx, "100");
        d->txt_dy->selectAll();
        QTest::keyClicks(d->txt_dy, "1x");
        EXPECT_EQ(d->txt_dy->palette().color(QPalette::Text), QColor(Qt::red));
        d->txt_z->selectAll();
        QTest::keyClicks(d->txt_z, "7.5");
        EXPECT_TRUE(d->chk_height->isChecked());
        QTest::mouseClick(d->cmd_OK, Qt::LeftButton);
    });
    Keys(QKeySequence(Qt::CTRL | Qt::Key_T), window->pic_airfield);
    EXPECT_TRUE(ok.answered());
    const float want[][2] = {{196, -95}, {196, 1}, {196, 97}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Sec().points[k].x, want[k][0]) << k;
        EXPECT_EQ(Sec().points[k].y, want[k][1]) << k;
        EXPECT_EQ(Sec().points[k].z, 7.5f) << k;
        EXPECT_EQ(Sec().points[k].u, 0.25f) << k;
    }
    EXPECT_EQ(Sec().points[3].z, 3.0f);
    EXPECT_EQ(window->history().UndoCount(), 1u);
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
}

TEST_F(SelectionTest, CopyAndPasteCarryThePointsAndTheirElementsToAnotherSection) {
    auto f = std::make_unique<Airfield>();
    f->numsections = 2;
    for (int s = 0; s < 2; ++s) {
        SectionRec& sec = f->sections[s];
        sec.texture = "grass";
        const std::pair<float, float> pts[] = {{0, 0}, {96, 0}, {192, 0}, {960, 960}, {-960, -960}};
        for (auto [x, y] : pts)
            sec.points[sec.numpoints++] = PointRec{x, y, 3, 0.25f, 0.75f};
        sec.elements[sec.numelements++] = ElementRec{0, 1, 2};
        sec.elements[sec.numelements++] = ElementRec{2, 3, 4};
    }
    f->sections[0].points[1].z = -0.0f;  // carried bit for bit
    Load(*f);
    original = std::move(f);
    Band(QPointF(300, 300), QPointF(340, 320));  // 0, 1, 2
    Keys(QKeySequence(Qt::CTRL | Qt::Key_C), window->pic_airfield);
    // The clipboard holds the command-line tool's JSON form, as the editor's type and as text.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QStringLiteral("application/x-ostrane-points+json")));
    auto read = std::make_unique<Airfield>();
    ASSERT_FALSE(cli::AirfieldFromJson(data->text().toStdString(), *read));
    ASSERT_EQ(read->numsections, 1);
    ASSERT_EQ(read->sections[0].numpoints, 3);
    ASSERT_EQ(read->sections[0].numelements, 1);  // (2, 3, 4) has corners outside
    EXPECT_EQ(std::bit_cast<uint32_t>(read->sections[0].points[1].z), 0x80000000u);
    // Pasted into section 2: appended in place, the element renumbered, the points selected.
    window->hscr_currsec->setValue(2);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_V), window->pic_airfield);
    SectionRec& sec = model().sections[1];
    ASSERT_EQ(sec.numpoints, 8);
    ASSERT_EQ(sec.numelements, 3);
    for (int k = 0; k < 3; ++k) {
        using Bits = std::array<uint32_t, 5>;
        EXPECT_EQ(std::bit_cast<Bits>(sec.points[5 + k]),
                  std::bit_cast<Bits>(original->sections[0].points[k]))
            << k;
    }
    EXPECT_EQ(sec.elements[2].p1, 5);
    EXPECT_EQ(sec.elements[2].p2, 6);
    EXPECT_EQ(sec.elements[2].p3, 7);
    EXPECT_EQ(Selected(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(window->history().UndoCount(), 1u);
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
    // Cut copies, then deletes as one step.
    window->hscr_currsec->setValue(1);
    Band(QPointF(300, 300), QPointF(340, 320));
    Keys(QKeySequence(Qt::CTRL | Qt::Key_X), window->pic_airfield);
    EXPECT_EQ(model().sections[0].numpoints, 2);
    EXPECT_EQ(window->history().UndoCount(), 1u);  // the paste was undone
    Trigger(Command::Undo);
    EXPECT_EQ(Bytes(model()), Bytes(*original));
}

TEST_F(SelectionTest, APasteThatDoesNotFitIsRefusedWholeWithHowManyWouldNot) {
    auto f = std::make_unique<Airfield>();
    f->numsections = 1;
    f->sections[0].texture = "grass";
    f->sections[0].numpoints = 254;
    Load(*f);
    QApplication::clipboard()->setText(QStringLiteral(
        R"({"sections": [{"texture": "t", "points": [{"x": 1, "y": 2, "z": 0, "u": 0, "v": 0},)"
        R"({"x": 3, "y": 4, "z": 0, "u": 0, "v": 0}, {"x": 5, "y": 6, "z": 0, "u": 0, "v": 0}],)"
        R"("elements": [[0, 1, 2]]}]})"));
    Trigger(Command::Paste);
    EXPECT_EQ(msgbox->messages,
              std::vector<std::string>{"The paste does not fit in the section: 1 point would "
                                       "not fit (a section holds 256 of each)."});
    EXPECT_EQ(Bytes(model()), Bytes(*f));
    EXPECT_EQ(window->history().UndoCount(), 0u);
    // Text that is no such document is refused too; an element naming a point the text does
    // not hold is no such document.
    QApplication::clipboard()->setText(QStringLiteral(
        R"({"sections": [{"texture": "t", "points": [], "elements": [[0, 1, 2]]}]})"));
    Trigger(Command::Paste);
    EXPECT_EQ(msgbox->messages.back(), "The clipboard holds no points to paste.");
    EXPECT_EQ(Bytes(model()), Bytes(*f));
}

TEST_F(SelectionTest, SnappingToTheGridAndToPointsAndCtrlTurnsItRound) {
    LoadFive();
    QAction* grid = window->commands()[Command::SnapToGrid];
    QAction* points = window->commands()[Command::SnapToPoints];
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(points->isChecked());
    const auto drag = [&](QPoint from, QPointF to, Qt::KeyboardModifiers mods = {}) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to, mods);
        Mouse(QEvent::MouseButtonRelease, to, mods);
    };
    // Pixel (450.5, 230.25) is world (1329.6, 784.8); at 9.6 units a pixel the grid is 200.
    grid->setChecked(true);
    drag(kAt[3], QPointF(450.5, 230.25));
    EXPECT_EQ(Sec().points[3].x, 1400.0f);
    EXPECT_EQ(Sec().points[3].y, 800.0f);
    // Ctrl turns it off for the drag: the point is at the cursor.
    drag(QPoint(458, 229), QPointF(450.5, 230.25), Qt::ControlModifier);
    EXPECT_EQ(Sec().points[3].x, SurfaceToWorld(450.5f, 230.25f, kLoadedView).x);
    // Onto point 4 (-960, -960) at pixel (212, 412) from 3 pixels away, exactly.
    grid->setChecked(false);
    points->setChecked(true);
    // While it holds, a ring of 8 pixels shows the target: its pixel (212, 404) is black.
    Mouse(QEvent::MouseButtonPress, kAt[0]);
    Mouse(QEvent::MouseMove, QPointF(214, 410));
    EXPECT_EQ(window->pic_airfield->Pixel(212, 404), kBlack);
    Mouse(QEvent::MouseButtonRelease, QPointF(214, 410));
    EXPECT_EQ(Sec().points[0].x, -960.0f);
    EXPECT_EQ(Sec().points[0].y, -960.0f);
    // With both off, Ctrl turns both on: away from every point, the grid.
    points->setChecked(false);
    drag(kAt[1], QPointF(340, 300), Qt::ControlModifier);  // world (268.8, 115.2)
    EXPECT_EQ(Sec().points[1].x, 200.0f);
    EXPECT_EQ(Sec().points[1].y, 200.0f);
}

TEST_F(SelectionTest, ShowGridDrawsPaleLinesUnderThePictureAndHiddenLeavesItAsItWas) {
    LoadFive();
    // The 200-unit grid at 9.6 units a pixel: world x 200 at pixel 312 + 20.83, rounded to 333;
    // world y -1000 at 312 + 104.17, rounded to 416.
    EXPECT_EQ(window->pic_airfield->Pixel(333, 100), kPaleGreen);
    window->commands()[Command::ShowGrid]->setChecked(true);
    EXPECT_EQ(window->pic_airfield->Pixel(333, 100), kGridColour);
    EXPECT_EQ(window->pic_airfield->Pixel(500, 416), kGridColour);
    EXPECT_EQ(window->pic_airfield->Pixel(334, 100), kPaleGreen);
    EXPECT_EQ(window->pic_airfield->Pixel(kAt[0].x() + 2, kAt[0].y()), kBlue);  // markers on top
    window->commands()[Command::ShowGrid]->setChecked(false);
    EXPECT_EQ(window->pic_airfield->Pixel(333, 100), kPaleGreen);
}

TEST_F(SelectionTest, CtrlAInTheTextureFieldSelectsItsTextNotThePoints) {
    LoadFive();
    Keys(QKeySequence(Qt::CTRL | Qt::Key_A), window->txt_texture);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    EXPECT_EQ(window->txt_texture->selectedText().toStdString(), "grass");
}

}  // namespace
}  // namespace ostrane
