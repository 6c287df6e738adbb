// Editing in the real window: dragging, adding and deleting, the value dialogs and the texture
// field, each reaching the saved file exactly.
#include <QLabel>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/numbers.h"
#include "tests/support/airfield_testing.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_element.h"
#include "ui/frm_point.h"
#include "view/transform.h"

namespace ostrane {
namespace {

using namespace test;

// The surface pixel of the world origin after a load (zoom 3000 on 625 pixels: 9.6 world
// units a pixel).
const QPointF kOrigin(312, 312);
const ViewFrame kLoadedView{3000, 312, 312, 625, 625};

class EditingTest : public MainWindowTest {
  protected:
    // Loads one section holding the given points (z 3, u 0.25, v 0.75) and elements.
    void LoadPoints(const std::vector<std::pair<float, float>>& points,
                    const std::vector<ElementRec>& elements = {}) {
        auto f = std::make_unique<Airfield>();
        f->numsections = 1;
        SectionRec& sec = f->sections[0];
        sec.texture = "grass";
        for (auto [x, y] : points)
            sec.points[sec.numpoints++] = PointRec{x, y, 3, 0.25f, 0.75f};
        for (const ElementRec& e : elements)
            sec.elements[sec.numelements++] = e;
        Load(*f);
        expected = std::move(f);
    }
    SectionRec& Sec() { return model().sections[0]; }
    SectionRec& Want() { return expected->sections[0]; }

    // Saves and compares the file with what the edits must give.
    void ExpectSavedAsExpected() {
        const std::string out = Path("edited.3dz");
        Save(out);
        ASSERT_TRUE(msgbox->messages.empty()) << msgbox->messages.front();
        EXPECT_EQ(FileBytes(out), Bytes(*expected));
    }

    bool RowVisible(ListGrid* grid, int row) {
        return grid->viewport()->rect().contains(
            grid->visualRect(grid->model()->index(row - 1, 0)));
    }

    std::unique_ptr<Airfield> expected;
};

// ---- Dragging

TEST_F(EditingTest, DragPlacesThePointAtTheCursorAndChangesOnlyXAndY) {
    LoadPoints({{1000, 1000}, {100, 5}}, {{0, 1, 0}});
    Press(QPointF(323, 311));  // world (105.6, 9.6): inside point 1's square
    ASSERT_EQ(st().dragpt, 1);
    EXPECT_EQ(st().dragpt2, -1);
    EXPECT_EQ(window->flx_points->Row(), 2);
    Move(QPointF(400.5, 200.25));
    const WorldPoint w = SurfaceToWorld(400.5f, 200.25f, kLoadedView);
    EXPECT_EQ(Sec().points[1].x, w.x);
    EXPECT_EQ(Sec().points[1].y, w.y);
    EXPECT_EQ(window->flx_points->TextMatrix(2, 1), FormatFloat(w.x).str());
    // The moved point is drawn selected at its new place.
    EXPECT_EQ(window->pic_airfield->Pixel(400, 202), kBlue);
    Release(QPointF(400.5, 200.25));
    Move(QPointF(10, 10));  // after the release nothing moves
    EXPECT_EQ(Sec().points[1].x, w.x);
    Want().points[1].x = w.x;
    Want().points[1].y = w.y;
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, SelectBothPointsDecidesWhetherThePartnerMoves) {
    std::vector<std::pair<float, float>> pts(13, {2000, 2000});
    pts[7] = pts[12] = {10, 10};
    LoadPoints(pts);
    // Checked: the pair moves together; every button drags alike.
    Press(kOrigin, Qt::RightButton);
    EXPECT_EQ(st().dragpt, 7);
    EXPECT_EQ(st().dragpt2, 12);
    Move(QPointF(330, 300), Qt::RightButton);
    Release(QPointF(330, 300), Qt::RightButton);
    const WorldPoint w = SurfaceToWorld(330, 300, kLoadedView);
    EXPECT_EQ(Sec().points[7].x, w.x);
    EXPECT_EQ(Sec().points[12].x, w.x);
    EXPECT_EQ(Sec().points[12].y, w.y);
    // Unchecked: of the pair now lying there, only the lower one moves.
    window->chk_seldbl->setChecked(false);
    Press(QPointF(330, 300), Qt::RightButton);
    EXPECT_EQ(st().dragpt2, -1);
    Move(QPointF(300, 320), Qt::RightButton);
    Release(QPointF(300, 320), Qt::RightButton);
    const WorldPoint w2 = SurfaceToWorld(300, 320, kLoadedView);
    EXPECT_EQ(Sec().points[7].x, w2.x);
    EXPECT_EQ(Sec().points[12].x, w.x);
    EXPECT_EQ(Sec().points[7].z, 3.0f);
    EXPECT_EQ(Sec().points[7].u, 0.25f);
}

TEST_F(EditingTest, OfThreePointsInTheSquareTheLowestAndHighestMove) {
    std::vector<std::pair<float, float>> pts(10, {-2000, 0});
    pts[3] = {1, 1};
    pts[8] = {2, 2};
    pts[9] = {3, 3};
    LoadPoints(pts);
    Press(kOrigin, Qt::MiddleButton);
    EXPECT_EQ(st().dragpt, 3);
    EXPECT_EQ(st().dragpt2, 9);
    Move(QPointF(350, 350), Qt::MiddleButton);
    EXPECT_EQ(Sec().points[8].x, 2.0f);
    EXPECT_EQ(Sec().points[3].x, Sec().points[9].x);
    // A further press during the drag starts no new drag.
    Press(QPointF(350, 350), Qt::LeftButton);
    EXPECT_EQ(st().dragpt, 3);
    Release(QPointF(350, 350));
    EXPECT_EQ(st().dragpt2, -1);
}

// A drag belongs to the section it started in. With the button still held on a point, a change
// of section (the wheel over the selector), "Show All?" turned on and off, or a load ends the
// drag: the moves that follow change no point, of whichever section is then current.
TEST_F(EditingTest, ADragEndsWhenTheSectionOrTheViewChanges) {
    using Change = std::function<void()>;
    struct Case {
        const char* what;
        Change change;
    } cases[] = {
        {"the wheel over the section selector",
         [this] {
             QScrollBar* bar = window->hscr_currsec;
             SendWheel(bar, QPointF(bar->width() / 2.0, bar->height() / 2.0), -120, false,
                       Qt::LeftButton);
             ASSERT_EQ(st().currsec, 1);
         }},
        {"Show All? on and off",
         [this] {
             window->chk_allsec->setFocus();
             QTest::keyClick(window->chk_allsec, Qt::Key_Space);
             ASSERT_TRUE(window->chk_allsec->isChecked());
             QTest::keyClick(window->chk_allsec, Qt::Key_Space);
             ASSERT_FALSE(window->chk_allsec->isChecked());
         }},
        {"a load", [this] { Load(*SmallAirfield(2), "other.3dz"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(*SmallAirfield(2));
        Press(kOrigin);  // on point 0 of section 1
        ASSERT_EQ(st().dragpt, 0);
        c.change();
        EXPECT_EQ(st().dragpt, -1);
        EXPECT_EQ(st().dragpt2, -1);
        const auto before = Bytes(model());
        Move(QPointF(400, 400));
        Release(QPointF(400, 400));
        EXPECT_EQ(Bytes(model()), before);
    }
}

TEST_F(EditingTest, GrabbingPoint40Of100SelectsItsRowAtTheTop) {
    std::vector<std::pair<float, float>> pts(100, {-2000, -2000});
    pts[40] = {0, 0};
    LoadPoints(pts);
    Press(kOrigin);
    EXPECT_EQ(window->flx_points->Row(), 41);
    EXPECT_EQ(window->flx_points->RowSel(), 41);
    EXPECT_EQ(window->flx_points->ColSel(), 4);
    EXPECT_EQ(window->flx_points->TopRow(), 41);
    EXPECT_EQ(window->pic_airfield->Pixel(312, 314), kBlue);
    Release(kOrigin);
}

TEST_F(EditingTest, ClickOnEmptySurfaceChangesNothing) {
    LoadPoints({{0, 0}});
    Press(QPointF(600, 600));
    Move(QPointF(10, 10));
    Release(QPointF(10, 10));
    EXPECT_EQ(Sec().points[0].x, 0.0f);
    ExpectSavedAsExpected();
}

// ---- Adding and deleting

TEST_F(EditingTest, AddPointUpTo256ThenRefuses) {
    std::vector<std::pair<float, float>> pts(255, {5, 5});
    LoadPoints(pts);
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    EXPECT_EQ(Sec().numpoints, 256);
    EXPECT_EQ(window->flx_points->Row(), 256);
    EXPECT_TRUE(RowVisible(window->flx_points, 256));
    EXPECT_EQ(window->pic_airfield->Pixel(312, 314), kBlue);  // the new point at the origin
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    EXPECT_EQ(msgbox->messages, std::vector<std::string>{"Maximum number of points already used."});
    EXPECT_EQ(Sec().numpoints, 256);
    Want().points[255] = PointRec{};
    Want().numpoints = 256;
    msgbox->messages.clear();
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, AddPointSelectsTheNewRowWithFiveAbove) {
    LoadPoints(std::vector<std::pair<float, float>>(20, {1, 1}));
    Sec().points[20] = PointRec{9, 9, 9, 9, 9};  // a leftover slot is filled completely
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    EXPECT_EQ(window->flx_points->Row(), 21);
    EXPECT_EQ(window->flx_points->ColSel(), 4);
    EXPECT_TRUE(RowVisible(window->flx_points, 21));
    const char* row[] = {"20", "0", "0", "0", "0"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(window->flx_points->TextMatrix(21, c), row[c]);
    const PointRec zero{};
    EXPECT_EQ(std::memcmp(&Sec().points[20], &zero, sizeof(PointRec)), 0);
}

TEST_F(EditingTest, AddElementUpTo256ThenRefuses) {
    LoadPoints({{0, 0}}, std::vector<ElementRec>(255, ElementRec{0, 0, 0}));
    Sec().elements[255] = ElementRec{7, 7, 7};
    QTest::mouseClick(window->cmd_elem_add, Qt::LeftButton);
    EXPECT_EQ(window->flx_elements->TextMatrix(256, 1), "0");
    EXPECT_EQ(window->flx_elements->Row(), 256);
    QTest::mouseClick(window->cmd_elem_add, Qt::LeftButton);
    EXPECT_EQ(msgbox->messages,
              std::vector<std::string>{"Maximum number of elements already used."});
    EXPECT_EQ(Sec().numelements, 256);
}

TEST_F(EditingTest, DeletePointTakesTheSelectionsEndAndReadsReorderEachTime) {
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k < 10; ++k)
        pts.push_back({float(k), 0});
    LoadPoints(pts, {{4, 5, 6}, {6, 7, 8}});
    for (bool reorder : {false, true}) {
        window->chk_reorder->setChecked(reorder);
        // Select rows 2 to 6 by hand: the deletion takes the row that ends the selection.
        window->flx_points->SetRow(2);
        window->flx_points->SetRowSel(6);
        msgbox->answers.push_back(true);
        QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
        EXPECT_EQ(msgbox->questions.back(), "Really delete point #5?");
    }
    EXPECT_EQ(Sec().numpoints, 8);
    EXPECT_EQ(Sec().points[5].x, 7.0f);
    // Kept by the first deletion, renumbered by the second.
    EXPECT_EQ(window->flx_elements->TextMatrix(1, 3), "5");
    EXPECT_EQ(window->flx_elements->TextMatrix(2, 1), "5");
    EXPECT_EQ(window->flx_elements->TextMatrix(2, 3), "7");
    EXPECT_EQ(window->txt_points->text(), "8");
}

TEST_F(EditingTest, DeletingAskesFirstAndNoChangesNothing) {
    LoadPoints({{1, 1}, {2, 2}}, {{0, 1, 1}, {1, 0, 0}});
    window->flx_points->SetRowSel(2);
    msgbox->answers.push_back(false);
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
    window->flx_elements->SetRowSel(1);
    msgbox->answers.push_back(false);
    QTest::mouseClick(window->cmd_elem_delete, Qt::LeftButton);
    EXPECT_EQ(msgbox->questions,
              (std::vector<std::string>{"Really delete point #1?", "Really delete element #0?"}));
    ExpectSavedAsExpected();

    // Deleting the last point only lowers the count; deleting element 0 moves element 1 down.
    msgbox->answers.push_back(true);
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
    msgbox->answers.push_back(true);
    QTest::mouseClick(window->cmd_elem_delete, Qt::LeftButton);
    Want().numpoints = 1;
    Want().numelements = 1;
    Want().elements[0] = ElementRec{1, 0, 0};  // corner 1 equals the deleted point: unchanged
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, EmptyListsAskNothing) {
    LoadPoints({});
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
    QTest::mouseClick(window->cmd_elem_delete, Qt::LeftButton);
    EXPECT_TRUE(msgbox->questions.empty());
}

// ---- Value dialogs

// Values that no box shows exactly: a float of more than 7 significant digits, one beyond
// 2^24 that shows rounded up, and map fractions between two multiples of 1/255.
TEST_F(EditingTest, PointDialogOkWithoutEditingKeepsThePointBitForBit) {
    LoadPoints({{1234.5678f, -0.5f}});
    const float x = std::bit_cast<float>(0x449A522Bu);  // 1234.5677
    Sec().points[0] = PointRec{x, 16777215.0f, 3, 0.125f, 0.7f};
    *expected = model();
    ModalAnswer answer(AnyModal(), [](QWidget* modal) {
        auto* dlg = qobject_cast<frm_point*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "Place A Point...");
        EXPECT_EQ(dlg->txt_x->text(), "1234.568");
        EXPECT_EQ(dlg->txt_y->text(), "1.677722E+07");
        EXPECT_EQ(dlg->txt_xmap->text(), "31");  // 0.125 x 255 = 31.875
        EXPECT_EQ(dlg->txt_ymap->text(), "178");
        EXPECT_EQ(dlg->focusWidget(), dlg->txt_x);
        QTest::keyClick(dlg->txt_x, Qt::Key_Return);  // Enter presses OK
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(test::PointDifference(Sec().points[0], Want().points[0]), "");
    EXPECT_EQ(window->history().UndoCount(), 0u);
    EXPECT_TRUE(window->history().AtSaved());
    EXPECT_EQ(window->flx_points->TextMatrix(1, 1), "1234.568");

    // A box typed in takes its text, also when it is typed back to what it showed.
    ModalAnswer typed(AnyModal(), [](QWidget* modal) {
        auto* dlg = qobject_cast<frm_point*>(modal);
        dlg->txt_x->selectAll();
        QTest::keyClicks(dlg->txt_x, "1234.568");
        dlg->txt_xmap->selectAll();
        QTest::keyClicks(dlg->txt_xmap, "31");
        QTest::keyClick(dlg->txt_x, Qt::Key_Return);
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(typed.answered());
    Want().points[0].x = 1234.568f;
    Want().points[0].u = MapFraction(31);
    EXPECT_EQ(test::PointDifference(Sec().points[0], Want().points[0]), "");
    EXPECT_EQ(window->history().UndoCount(), 1u);
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, PointDialogCancelEscCloseAnd9999LeaveThePoint) {
    LoadPoints({{1, 2}});
    using Finish = std::function<void(frm_point*)>;
    const Finish finishes[] = {
        [](frm_point* d) {
            QTest::keyClicks(d->txt_x, "77");
            QTest::mouseClick(d->cmd_cancel, Qt::LeftButton);
        },
        [](frm_point* d) {
            QTest::keyClicks(d->txt_x, "77");
            QTest::keyClick(d->txt_x, Qt::Key_Escape);
        },
        [](frm_point* d) {
            QTest::keyClicks(d->txt_x, "77");
            d->close();  // the title bar's close button
        },
        [](frm_point* d) {
            d->txt_ymap->selectAll();
            QTest::keyClicks(d->txt_ymap, "9999");
            QTest::keyClick(d->txt_ymap, Qt::Key_Return);
        },
    };
    for (const Finish& finish : finishes) {
        ModalAnswer answer(AnyModal(), [&](QWidget* m) { finish(qobject_cast<frm_point*>(m)); });
        DoubleClick(window->flx_points, 1);
        EXPECT_TRUE(answer.answered());
        EXPECT_FALSE(window->PointDialog().isVisible());
        EXPECT_EQ(window->PointDialog().ymap, 9999);
        EXPECT_EQ(window->flx_points->TextMatrix(1, 1), "1");
    }
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, PointDialogTakesTypedValues) {
    LoadPoints({{1, 2}});
    ModalAnswer answer(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_point*>(m);
        d->txt_x->selectAll();
        QTest::keyClick(d->txt_x, Qt::Key_Delete);  // "" keeps the value
        EXPECT_EQ(d->X, 1.0f);
        QTest::keyClicks(d->txt_x, "-");  // "-" keeps it too
        EXPECT_EQ(d->X, 1.0f);
        QTest::keyClicks(d->txt_x, "3");
        EXPECT_EQ(d->X, -3.0f);
        d->txt_y->selectAll();
        QTest::keyClicks(d->txt_y, "1e");  // no number: kept, and shown as not taken
        EXPECT_EQ(d->Y, 1.0f);
        EXPECT_EQ(d->txt_y->palette().color(QPalette::Text), QColor(Qt::red));
        QTest::keyClicks(d->txt_y, "2");
        EXPECT_EQ(d->Y, 100.0f);
        EXPECT_NE(d->txt_y->palette().color(QPalette::Text), QColor(Qt::red));
        d->txt_xmap->selectAll();
        QTest::keyClicks(d->txt_xmap, "-1");
        d->txt_ymap->selectAll();
        QTest::keyClicks(d->txt_ymap, "257");
        QTest::mouseClick(d->cmd_OK, Qt::LeftButton);
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(Sec().points[0].x, -3.0f);
    EXPECT_EQ(Sec().points[0].y, 100.0f);
    // -1 is stored a little below -1/255 and shows as -2; 257 shows as 256.
    EXPECT_EQ(window->flx_points->TextMatrix(1, 3), "-2");
    EXPECT_EQ(window->flx_points->TextMatrix(1, 4), "256");
    ModalAnswer again(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_point*>(m);
        EXPECT_EQ(d->txt_xmap->text(), "-2");
        EXPECT_EQ(d->txt_ymap->text(), "256");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(again.answered());
    Want().points[0] = PointRec{-3, 100, 3, MapFraction(-1), MapFraction(257)};
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, PointDialogKeepsValuesNoTextCanCarry) {
    LoadPoints({{1, 2}});
    const float nan = std::bit_cast<float>(0x7FC01234u);
    Sec().points[0].x = nan;
    Sec().points[0].u = 1e30f;  // shows beyond the 16-bit range
    ModalAnswer answer(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_point*>(m);
        EXPECT_EQ(d->txt_x->text(), "NaN");
        EXPECT_EQ(d->txt_xmap->text(), "32767");
        QTest::keyClick(d, Qt::Key_Return);
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(std::bit_cast<uint32_t>(Sec().points[0].x), 0x7FC01234u);
    EXPECT_EQ(Sec().points[0].u, 1e30f);
    EXPECT_EQ(Sec().points[0].y, 2.0f);
}

TEST_F(EditingTest, ElementDialogStoresCornersAsTyped) {
    LoadPoints({{0, 0}, {300, 0}}, {{0, 0, 0}});
    ModalAnswer answer(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_element*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Edit Element");
        EXPECT_EQ(d->focusWidget(), d->txt_1);
        QTest::keyClick(d->txt_1, Qt::Key_Tab);
        EXPECT_EQ(d->focusWidget(), d->txt_2);  // the tab order
        QTest::keyClicks(d->focusWidget(), "1");
        d->txt_3->selectAll();
        QTest::keyClicks(d->txt_3, "-");  // a lone "-" is no number here: kept
        EXPECT_EQ(d->p3, 0);
        EXPECT_EQ(d->txt_3->palette().color(QPalette::Text), QColor(Qt::red));
        QTest::keyClicks(d->txt_3, "2.5");  // halves to even: -2
        QTest::keyClick(d->txt_3, Qt::Key_Return);
    });
    DoubleClick(window->flx_elements, 1);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(Sec().elements[0].p2, 1);
    EXPECT_EQ(Sec().elements[0].p3, -2);
    EXPECT_EQ(window->flx_elements->TextMatrix(1, 2), "1");

    ModalAnswer again(AnyModal(), [](QWidget* m) {
        auto* d = qobject_cast<frm_element*>(m);
        d->txt_1->selectAll();
        QTest::keyClicks(d->txt_1, "5");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    DoubleClick(window->flx_elements, 1);
    EXPECT_TRUE(again.answered());
    EXPECT_EQ(Sec().elements[0].p1, 0);
    Want().elements[0] = ElementRec{0, 1, -2};
    ExpectSavedAsExpected();
}

// In every corner box a lone "-" is no number: it turns red and the corner keeps its value,
// where the point dialog's boxes pass it over as the start of a negative number.
TEST_F(EditingTest, ALoneDashInEveryCornerBoxTurnsRed) {
    LoadPoints({{0, 0}, {300, 0}}, {{4, 5, 6}});
    ModalAnswer answer(Named("frm_element"), [](QWidget* m) {
        auto* d = qobject_cast<frm_element*>(m);
        const std::pair<QLineEdit*, const int16_t*> boxes[] = {
            {d->txt_1, &d->p1}, {d->txt_2, &d->p2}, {d->txt_3, &d->p3}};
        int16_t corner = 4;
        for (auto [box, value] : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_NE(box->palette().color(QPalette::Text), QColor(Qt::red));
            box->selectAll();
            QTest::keyClicks(box, "-");
            EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::red));
            EXPECT_EQ(*value, corner++);
        }
        QTest::keyClick(d, Qt::Key_Escape);
    });
    DoubleClick(window->flx_elements, 1);
    EXPECT_TRUE(answer.answered());
}

// Tab visits the boxes in order, then Cancel, then OK, and comes round to the first box again.
// Enter presses the button that has the focus; from a box it presses the default button OK.
// Every key goes through the dialog's window, as the keyboard's do.
TEST_F(EditingTest, DialogTabOrderAndEnterOnTheFocusedButton) {
    struct Dialog {
        const char* name;
        std::vector<const char*> order;
        std::function<void()> open;
        std::function<float()> first_value;  // what the record's first box edits
        float loaded, typed;                 // its value as loaded, and after typing a 7
    };
    const Dialog dialogs[] = {
        {"frm_point",
         {"txt_x", "txt_y", "txt_xmap", "txt_ymap", "cmd_cancel", "cmd_OK"},
         [this] { DoubleClick(window->flx_points, 1); },
         [this] { return Sec().points[0].x; },
         1,
         7},
        {"frm_element",
         {"txt_1", "txt_2", "txt_3", "cmd_cancel", "cmd_OK"},
         [this] { DoubleClick(window->flx_elements, 1); },
         [this] { return float(Sec().elements[0].p1); },
         0,
         7},
    };
    bool changed = false;  // the last case changed the record: the next load asks first
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        const int n = int(d.order.size());
        // Enter after `tabs` presses of Tab: on each box, on Cancel and on OK; n goes all the way
        // round to the first box again.
        for (int tabs = 0; tabs <= n; ++tabs) {
            const std::string at = d.order[tabs % n];
            SCOPED_TRACE("Enter on " + at);
            if (changed) msgbox->choices.push_back(MessageBox::Answer::Discard);
            LoadPoints({{1, 2}}, {{0, 0, 0}});
            std::vector<std::string> focus;
            ModalAnswer answer(Named(d.name), [&](QWidget* m) {
                QWindow* keys = m->windowHandle();
                focus.push_back(m->focusWidget()->objectName().toStdString());
                QTest::keyClick(keys, '7');
                for (int i = 0; i < tabs; ++i) {
                    QTest::keyClick(keys, Qt::Key_Tab);
                    focus.push_back(m->focusWidget()->objectName().toStdString());
                }
                QTest::keyClick(keys, Qt::Key_Return);
            });
            d.open();
            ASSERT_TRUE(answer.answered());
            std::vector<std::string> want;
            for (int i = 0; i <= tabs; ++i)
                want.push_back(d.order[i % n]);
            EXPECT_EQ(focus, want);
            EXPECT_EQ(d.first_value(), at == "cmd_cancel" ? d.loaded : d.typed);
            changed = d.first_value() != d.loaded;
        }
    }
}

// A double click whose second press lands on the next row edits the record that its first
// click marked: the dialog and the plan view show the same point.
TEST_F(EditingTest, ADoubleClickAcrossTwoRowsEditsTheMarkedPoint) {
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k < 12; ++k)
        pts.push_back({100.0f * k, 0});
    LoadPoints(pts);
    ListGrid* grid = window->flx_points;
    const QRect row8 = grid->visualRect(grid->model()->index(7, 0));
    const QPoint first(row8.center().x(), row8.bottom() - 1), second(first.x(), row8.bottom() + 2);
    ASSERT_EQ(grid->indexAt(second).row() + 1, 9);
    std::string shown;
    bool marked_before = false;
    ModalAnswer answer(Named("frm_point"), [&](QWidget* m) {
        shown = qobject_cast<frm_point*>(m)->txt_x->text().toStdString();
        marked_before = window->pic_airfield->Pixel(385, 312 + 2) == kBlue;  // point 7
        QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
    });
    DoubleClickAcross(window->windowHandle(), grid->viewport()->mapTo(window.get(), first),
                      grid->viewport()->mapTo(window.get(), second));
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(shown, "700");
    EXPECT_TRUE(marked_before);
    EXPECT_EQ(grid->Row(), 8);
    EXPECT_EQ(window->pic_airfield->Pixel(385, 312 + 2), kBlue);
}

TEST_F(EditingTest, DialogsAreCreatedOnceAndKeepTheirDesign) {
    LoadPoints({{0, 0}}, {{0, 0, 0}});
    frm_point& p = window->PointDialog();
    EXPECT_EQ(&p, &window->PointDialog());
    EXPECT_EQ(p.size(), QSize(234, 169));
    EXPECT_EQ(p.txt_ymap->geometry(), QRect(80, 104, 145, 25));
    EXPECT_EQ(p.cmd_cancel->geometry(), QRect(120, 136, 105, 25));
    EXPECT_TRUE(p.cmd_OK->isDefault());
    EXPECT_TRUE(p.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(p.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(p.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    frm_element& e = window->ElementDialog();
    EXPECT_EQ(e.size(), QSize(112, 170));
    EXPECT_EQ(e.cmd_cancel->geometry(), QRect(8, 136, 97, 25));
    EXPECT_EQ(e.cmd_OK->text(), "&OK");
    EXPECT_EQ(e.cmd_cancel->text(), "&Cancel");
}

TEST_F(EditingTest, DoubleClickWithoutADataRowOpensNothing) {
    LoadPoints({});
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            opened = true;
            m->close();
        }
    });
    emit window->flx_points->DblClick();
    emit window->flx_elements->DblClick();
    QTest::qWait(20);
    EXPECT_FALSE(opened);
}

TEST_F(EditingTest, ADoubleClickBelowTheLastRowAfterAClickOnARowOpensNothing) {
    LoadPoints({{1, 2}, {3, 4}});
    ListGrid* grid = window->flx_points;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 1));
    ASSERT_EQ(grid->Row(), 2);
    const QRect last = grid->visualRect(grid->model()->index(1, 0));
    const QPoint below(last.center().x(), last.bottom() + 20);
    ASSERT_FALSE(grid->indexAt(below).isValid());
    ModalAnswer opened(
        AnyModal(), [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }, 300);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       grid->viewport()->mapTo(window.get(), below));
    QTest::qWait(350);
    EXPECT_FALSE(opened.answered());
    EXPECT_EQ(grid->Row(), 2);
}

// ---- One dialog at a time

// The file buttons' access keys click a moment after the key, as a pressed button shows: F2
// pressed within that moment opens the point dialog first. While it is open, the buttons'
// clicks and another list's F2 open nothing. (The menu's keys, Ctrl+O and Ctrl+Shift+S, open
// their dialog at once, before any later key.)
TEST_F(EditingTest, WhileADialogIsOpenNoCommandOpensAnother) {
    LoadPoints({{1, 2}, {3, 4}}, {{0, 1, 1}});
    const QKeySequence keys[] = {QKeySequence(Qt::ALT | Qt::Key_L),
                                 QKeySequence(Qt::ALT | Qt::Key_S)};
    float x = 10;
    for (const QKeySequence& key : keys) {
        SCOPED_TRACE(key.toString().toStdString());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->flx_points->setFocus();
        ModalAnswer answer(Named("frm_point"), [&](QWidget* m) {
            ModalAnswer element(
                Named("frm_element"), [](QWidget* e) { QTest::keyClick(e, Qt::Key_Escape); }, 300);
            emit window->flx_elements->OpenKey();
            QTest::qWait(150);  // the command's click comes meanwhile
            EXPECT_FALSE(element.answered());
            auto* d = qobject_cast<frm_point*>(m);
            d->txt_x->selectAll();
            QTest::keyClicks(d->txt_x, QString::number(x));
            QTest::keyClick(d->txt_x, Qt::Key_Return);
        });
        QTest::keySequence(window->flx_points, key);
        QTest::keyClick(window->flx_points, Qt::Key_F2);
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(dialog->shown.size(), 1u);  // the first load's open dialog alone
        EXPECT_EQ(Sec().points[0].x, x);
        x += 1;
    }
}

// A dialog's answer belongs to the airfield it was opened on: an airfield loaded meanwhile
// (by name, as the command line or a drop loads one) takes nothing from it.
TEST_F(EditingTest, ADialogsAnswerIsNotTakenForAnotherAirfield) {
    LoadPoints({{1, 2}});
    const std::string other = Path("other.3dz");
    WriteFile(other, Bytes(*SmallAirfield(1)));
    ModalAnswer answer(Named("frm_point"), [&](QWidget* m) {
        window->OpenAirfield(other);
        auto* d = qobject_cast<frm_point*>(m);
        d->txt_x->selectAll();
        QTest::keyClicks(d->txt_x, "77");
        QTest::keyClick(d->txt_x, Qt::Key_Return);
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(Bytes(model()), FileBytes(other));
    EXPECT_EQ(window->history().UndoCount(), 0u);
}

// ---- Texture field

TEST_F(EditingTest, TextureFieldRenamesAndNeverEmptiesTheName) {
    auto f = SmallAirfield(2);
    Load(*f);
    QLineEdit* box = window->txt_texture;
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, "X");
    EXPECT_EQ(model().sections[0].texture, "tex1X");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(model().sections[0].texture, "t");  // the last text that was not empty
    QTest::keyClicks(box, "runway");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(model().sections[0].texture, "runway");
    // Switching section shows that section's name and leaves the other's alone.
    window->hscr_currsec->setValue(2);
    EXPECT_EQ(box->text(), "tex2");
    EXPECT_EQ(model().sections[0].texture, "runway");
    TypeText(box, QStringLiteral("é"));
    f->sections[0].texture = "runway";
    f->sections[1].texture = "tex2é";
    expected = std::move(f);
    ExpectSavedAsExpected();
}

TEST_F(EditingTest, NameWithoutASingleByteCodeRefusesTheSave) {
    LoadPoints({});
    TypeText(window->txt_texture, QStringLiteral("中"));
    const std::string out = Path("refused.3dz");
    Save(out);
    ASSERT_EQ(msgbox->messages.size(), 1u);
    EXPECT_NE(msgbox->messages[0].find("section 1"), std::string::npos);
    EXPECT_NE(msgbox->messages[0].find("U+4E2D"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
}

}  // namespace
}  // namespace ostrane
