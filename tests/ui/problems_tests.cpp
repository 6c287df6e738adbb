// The mesh's problems in the real window: the Problems window's list, going to a finding with
// F8, Shift+F8, a click or Enter, and the list following loads, drags, undo and the grade limit.
#include <QAction>
#include <QDoubleSpinBox>
#include <QTableWidget>

#include "tests/support/airfield_testing.h"
#include "tests/ui/ui_fixture.h"
#include "ui/problems_window.h"

namespace ostrane {
namespace {

using namespace test;

std::unique_ptr<Airfield> CleanField(int sections) {
    auto f = std::make_unique<Airfield>();
    f->numsections = sections;
    for (int s = 0; s < sections; ++s) {
        f->sections[s].texture = "tex" + std::to_string(s + 1);
        CleanSection(f->sections[s]);
    }
    return f;
}

class ProblemsTest : public MainWindowTest {
  protected:
    QTableWidget* List() {
        ProblemsWindow* p = window->problemsWindow();
        return p ? p->list() : nullptr;
    }
    std::vector<std::string> Row(int r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 4; ++c)
            cells.push_back(List()->item(r, c)->text().toStdString());
        return cells;
    }
    void Trigger(Command c) { window->commands()[c]->trigger(); }
    std::string All() {
        std::string out;
        for (int r = 0; r < List()->rowCount(); ++r) {
            for (const std::string& c : Row(r))
                out += c + " | ";
            out += "\n";
        }
        return out;
    }
    // The checks run once the events at hand are handled.
    void Settle() { QApplication::processEvents(); }
};

TEST_F(ProblemsTest, F8ListsABadCornerAndGoesToItsTriangle) {
    auto field = CleanField(3);
    field->sections[2].elements[1].p3 = 9;  // names no point; point 4 is then in no triangle
    Load(*field);
    EXPECT_EQ(window->problemsWindow(), nullptr);
    Trigger(Command::NextProblem);
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(window->problemsWindow()->isVisible());
    ASSERT_EQ(List()->rowCount(), 2);
    EXPECT_EQ(Row(0)[0], "corner not a point");
    EXPECT_EQ(Row(0)[1], "3");
    EXPECT_EQ(Row(0)[2], "element 1");
    EXPECT_NE(Row(0)[3].find("9"), std::string::npos) << Row(0)[3];
    EXPECT_EQ((std::vector<std::string>{Row(1)[0], Row(1)[1], Row(1)[2]}),
              (std::vector<std::string>{"in no triangle", "3", "point 4"}));
    // The first finding: section 3 on show, its element 1 the elements list's current row.
    EXPECT_EQ(st().currsec, 2);
    EXPECT_EQ(window->txt_currsec->text(), " 3");
    EXPECT_EQ(window->flx_elements->Row(), 2);
    EXPECT_EQ(List()->currentRow(), 0);
    // F8 goes on to point 4, then round to the first again; Shift+F8 goes back.
    Trigger(Command::NextProblem);
    EXPECT_EQ(window->flx_points->Row(), 5);
    EXPECT_EQ(List()->currentRow(), 1);
    Trigger(Command::NextProblem);
    EXPECT_EQ(List()->currentRow(), 0);
    Trigger(Command::PreviousProblem);
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(window->flx_points->Row(), 5);
}

TEST_F(ProblemsTest, AClickOrEnterOnARowGoesThereFromAnySectionOrShowAll) {
    auto field = CleanField(3);
    field->sections[0].points[2].x = 0.5f;  // drifted from its partner, point 5
    field->sections[2].numelements = 3;
    field->sections[2].elements[2] = {0, 1, 2};  // the same corners as element 0
    Load(*field);
    window->ShowProblemsWindow();
    // Points 2 and 5 have no partner on their very spots, and have drifted from each other.
    ASSERT_EQ(List()->rowCount(), 4) << All();
    EXPECT_EQ(Row(0)[0], "no partner");
    EXPECT_EQ(Row(0)[2], "point 2");
    EXPECT_EQ(Row(1)[2], "point 5");
    EXPECT_EQ(Row(2)[0], "drifted partners");
    EXPECT_EQ(Row(2)[2], "points 2, 5");
    EXPECT_EQ(Row(3)[0], "same corners");
    EXPECT_EQ(Row(3)[1], "3");
    EXPECT_EQ(Row(3)[2], "elements 0, 2");
    const QRect last = List()->visualRect(List()->model()->index(3, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(st().currsec, 2);
    EXPECT_EQ(window->flx_elements->Row(), 1);
    // From every section on show, Enter on the drifted pair shows section 1 alone.
    window->chk_allsec->setChecked(true);
    List()->setCurrentCell(2, 0);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_FALSE(window->chk_allsec->isChecked());
    EXPECT_EQ(st().currsec, 0);
    EXPECT_EQ(window->flx_points->Row(), 3);
    // The selected point is then the one Shift+F fits: (0.5, 100) at 312.5 - 0.3125 and
    // 312.5 + 62.5.
    Trigger(Command::ZoomToSelection);
    EXPECT_EQ(st().zoom, 500);
    EXPECT_EQ(st().xorigin, 312);
    EXPECT_EQ(st().yorigin, 375);
}

TEST_F(ProblemsTest, TheListFollowsTheDragOnceItEndsUndoAndLoads) {
    Load(*CleanField(1));
    window->ShowProblemsWindow();
    EXPECT_EQ(List()->rowCount(), 0);
    // Point 1 at (100, 0) lies at pixel (322, 312); dragged alone off its partner.
    window->chk_seldbl->setChecked(false);
    Press(QPointF(322, 312));
    Move(QPointF(400, 312));
    Settle();
    EXPECT_EQ(List()->rowCount(), 0);  // not during the drag
    Release(QPointF(400, 312));
    Settle();
    ASSERT_EQ(List()->rowCount(), 2);
    EXPECT_EQ(Row(0)[0], "no partner");
    EXPECT_EQ(Row(1)[0], "no partner");
    Trigger(Command::Undo);
    Settle();
    EXPECT_EQ(List()->rowCount(), 0);
    auto bad = CleanField(2);
    bad->sections[1].points[0].y = std::numeric_limits<float>::quiet_NaN();
    Load(*bad, "bad.3dz");
    Settle();
    ASSERT_EQ(List()->rowCount(), 2) << All();  // and point 3 has lost its partner
    EXPECT_EQ(Row(0)[0], "not a number");
    EXPECT_EQ(Row(0)[1], "2");
    Load(*CleanField(2), "clean.3dz");
    Settle();
    EXPECT_EQ(List()->rowCount(), 0);
}

TEST_F(ProblemsTest, TheGradeLimitIsEditableInTheWindow) {
    auto field = CleanField(1);
    // A triangle beside each level one, its far corner 3 high: its plane rises 0.03 along x
    // and along y, a grade of 3 * sqrt(2) = 4.24 percent beside a level neighbour, across the
    // shared side.
    SectionRec& sec = field->sections[0];
    sec.numpoints = 8;
    sec.points[6] = sec.points[7] = {100, 100, 3};
    sec.numelements = 4;
    sec.elements[2] = {1, 6, 2};
    sec.elements[3] = {4, 5, 7};
    Load(*field);
    window->ShowProblemsWindow();
    auto grades = [&] {
        int n = 0;
        for (int r = 0; r < List()->rowCount(); ++r)
            n += List()->item(r, 0)->text() == QStringLiteral("grade change");
        return n;
    };
    EXPECT_EQ(grades(), 2) << All();
    EXPECT_EQ(window->problemsWindow()->gradeLimitBox()->value(), 2.0);
    // Both controls that take the focus have names a screen reader reads out.
    EXPECT_EQ(List()->accessibleName(), "Problems");
    EXPECT_EQ(window->problemsWindow()->gradeLimitBox()->accessibleName(), "Grade limit");
    window->problemsWindow()->gradeLimitBox()->setValue(4.5);
    EXPECT_EQ(grades(), 0);
    window->problemsWindow()->gradeLimitBox()->setValue(4.0);
    EXPECT_EQ(grades(), 2);
}

// Two vertex triangles side by side, the right one listed twice: elements 2 and 4 have the same
// corners. At zoom 3000 with the origin at pixel 312 the lower sides run along row 312, the left
// one from x 312 to 322 (100 / 3000 * 312.5 = 10.4), the right one from 343 (31.25) to 354
// (41.67).
std::unique_ptr<Airfield> TwinTriangles() {
    auto f = CleanField(1);
    SectionRec& sec = f->sections[0];
    const PointRec right[] = {{300, 0}, {400, 0}, {300, 100}};
    sec.numpoints = 12;
    for (int i = 0; i < 3; ++i)
        sec.points[6 + i] = sec.points[9 + i] = right[i];
    sec.numelements = 5;
    sec.elements[2] = {6, 7, 8};
    sec.elements[3] = {9, 11, 10};
    sec.elements[4] = {6, 7, 8};
    return f;
}

TEST_F(ProblemsTest, ShowProblemsOutlinesTheTrianglesWithAProblemInOrange) {
    // A window made bare starts with it off; the editor a user starts has it on.
    EXPECT_FALSE(window->commands()[Command::ShowProblems]->isChecked());
    StartAsTheUserDoes(*window);
    EXPECT_TRUE(window->commands()[Command::ShowProblems]->isChecked());
    Load(*TwinTriangles());
    DrawingSurface* view = window->pic_airfield;
    EXPECT_EQ(view->Pixel(317, 312), kBlack);
    EXPECT_EQ(view->Pixel(348, 312), kOrange);
    EXPECT_EQ(kOrange, 0x00A5FFu);  // red 255, green 165, blue 0
    // Off, the picture is the plain one.
    window->commands()[Command::ShowProblems]->trigger();
    EXPECT_EQ(view->Pixel(348, 312), kBlack);
    window->commands()[Command::ShowProblems]->trigger();
    EXPECT_EQ(view->Pixel(348, 312), kOrange);
    // Mended by deleting the copy (element 4, the last row), it is black again at once.
    msgbox->answers.push_back(true);
    QTest::mouseClick(window->flx_elements->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_elements, 5, 1));
    QTest::mouseClick(window->cmd_elem_delete, Qt::LeftButton);
    ASSERT_EQ(model().sections[0].numelements, 4);
    // (The elements list's current row is now element 3, on the same sides: blue.)
    EXPECT_EQ(view->Pixel(348, 312), kBlue);
    QTest::mouseClick(window->flx_points->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_points, 1, 1));
    EXPECT_EQ(view->Pixel(348, 312), kBlack);
    // Undone, orange again.
    Trigger(Command::Undo);
    EXPECT_EQ(view->Pixel(348, 312), kOrange);
}

TEST_F(ProblemsTest, AClickOnAnElementsRowDrawsItsSidesInBlue) {
    StartAsTheUserDoes(*window);
    Load(*TwinTriangles());
    DrawingSurface* view = window->pic_airfield;
    QTest::mouseClick(window->flx_elements->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_elements, 1, 1));
    EXPECT_EQ(view->Pixel(317, 312), kBlue);
    EXPECT_EQ(view->Pixel(348, 312), kOrange);
    // The chosen triangle is blue over the orange of its problem.
    QTest::mouseClick(window->flx_elements->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_elements, 3, 1));
    EXPECT_EQ(view->Pixel(317, 312), kBlack);
    EXPECT_EQ(view->Pixel(348, 312), kBlue);
    // A click on a point's row marks the point instead.
    QTest::mouseClick(window->flx_points->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_points, 2, 1));
    EXPECT_EQ(view->Pixel(348, 312), kOrange);
    EXPECT_EQ(view->Pixel(317, 312), kBlack);
}

}  // namespace
}  // namespace ostrane
