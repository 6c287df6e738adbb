// The view commands that find the airfield: zoom to fit the section or every section, and zoom
// to the selected point or triangle, through their keys on the real window.
#include <QAction>
#include <cmath>
#include <limits>

#include "tests/ui/ui_fixture.h"

namespace ostrane {
namespace {

using namespace test;

using View = ViewValues;

class ViewCommandsTest : public MainWindowTest {
  protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             QWidget* focus = nullptr) {
        QWidget* to = focus ? focus : window->cmd_c;
        to->setFocus();
        QTest::keyClick(to, key, modifiers);
    }
    void ClickRow(ListGrid* grid, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, 1));
    }
    View Now() { return {st().zoom, st().xorigin, st().yorigin}; }
};

// An airfield 40 km east and 25 km north of the origin: at the opening zoom 3000 its points lie
// thousands of pixels off the view; F shows them all.
TEST_F(ViewCommandsTest, FOnAFarAirfieldPutsEveryPointInsideTheView) {
    auto field = SmallAirfield(1, 4);
    SectionRec& sec = field->sections[0];
    sec.points[0] = PointRec{39000, 24000, 0, 0, 0};
    sec.points[1] = PointRec{41000, 24000, 0, 0, 0};
    sec.points[2] = PointRec{40000, 26000, 0, 0, 0};
    sec.points[3] = PointRec{41000, 26000, 0, 0, 0};
    Load(*field);
    EXPECT_EQ(Now(), (View{3000, 312, 312}));
    Key(Qt::Key_F);
    // 2000 units each way need 2000 / 1.8 = 1111.1, so the step 1500; the centre (40000, 25000)
    // at 312.5 - 40000 / 1500 * 312.5 = -8020.83 and 312.5 + 25000 / 1500 * 312.5 = 5520.83.
    EXPECT_EQ(Now(), (View{1500, -8021, 5521}));
    // The points then lie at x 39000 -> 104, 40000 -> 312, 41000 -> 521 and y 24000 -> 521,
    // 26000 -> 104: dots, red but for the selected point 0, looked at beside the outlines that
    // leave them.
    EXPECT_EQ(window->pic_airfield->Pixel(104, 521 + 2), kBlue);
    EXPECT_EQ(window->pic_airfield->Pixel(521, 521 + 2), kRed);
    EXPECT_EQ(window->pic_airfield->Pixel(312, 104 - 2), kRed);
    EXPECT_EQ(window->pic_airfield->Pixel(521, 104 - 2), kRed);
    // Once fitted, a second F changes nothing.
    Key(Qt::Key_F);
    EXPECT_EQ(Now(), (View{1500, -8021, 5521}));
}

TEST_F(ViewCommandsTest, FFitsTheCurrentSectionOrEveryOneWithShowAll) {
    auto field = SmallAirfield(2, 1);
    field->sections[0].points[0] = PointRec{0, 0, 0, 0, 0};
    field->sections[1].points[0] = PointRec{9000, 0, 0, 0, 0};
    Load(*field);
    window->commands()[Command::ZoomOut]->trigger();
    // One point: the closest step, and 312.5 halves to the even 312.
    Key(Qt::Key_F);
    EXPECT_EQ(Now(), (View{500, 312, 312}));
    // Both sections: 9000 units need 5000; the centre 4500 at 312.5 - 4500 / 5000 * 312.5.
    window->chk_allsec->setChecked(true);
    Key(Qt::Key_F);
    EXPECT_EQ(Now(), (View{5000, 31, 312}));
    // From the menu the same.
    window->chk_allsec->setChecked(false);
    window->commands()[Command::ZoomToFit]->trigger();
    EXPECT_EQ(Now(), (View{500, 312, 312}));
}

TEST_F(ViewCommandsTest, NothingToFitChangesNothingAndTextBoxesTypeTheKey) {
    auto field = SmallAirfield(2, 3);
    field->sections[1].numpoints = 2;
    field->sections[1].points[0].x = std::numeric_limits<float>::quiet_NaN();
    field->sections[1].points[1].y = std::numeric_limits<float>::infinity();
    Load(*field);
    window->hscr_currsec->setValue(2);
    window->commands()[Command::ZoomIn]->trigger();
    Key(Qt::Key_F);
    Key(Qt::Key_F, Qt::ShiftModifier);
    EXPECT_EQ(Now(), (View{2500, 312, 312}));
    // In the texture field F is a letter.
    window->hscr_currsec->setValue(1);
    Key(Qt::Key_F, Qt::NoModifier, window->txt_texture);
    EXPECT_EQ(window->txt_texture->text(), "tex1f");
    EXPECT_EQ(Now(), (View{2500, 312, 312}));
    // Before any load there is nothing to fit either.
    frm_main fresh(std::make_unique<ScriptedDialog>(), std::make_unique<ScriptedMessageBox>());
    fresh.commands()[Command::ZoomToFit]->trigger();
    EXPECT_EQ(fresh.state.zoom, 0);
    EXPECT_FALSE(fresh.commands()[Command::ZoomToSelection]->isEnabled());
}

// Shift+F fits the point of the points list's current row, or, once the elements list was
// chosen, that row's triangle.
TEST_F(ViewCommandsTest, ShiftFFitsTheSelectedPointOrTriangle) {
    Load(*SmallAirfield(1, 6));  // points (100k, -50k), triangles 0-1-2 and 3-4-5
    ClickRow(window->flx_points, 3);
    Key(Qt::Key_F, Qt::ShiftModifier);
    // (200, -100) at 312.5 - 200 / 500 * 312.5 = 187.5, halves to 188, and 312.5 - 62.5.
    EXPECT_EQ(Now(), (View{500, 188, 250}));
    ClickRow(window->flx_elements, 2);
    Key(Qt::Key_F, Qt::ShiftModifier);
    // Points 3 to 5 span (300, -250) to (500, -150): the centre (400, -200) at 62.5 (to 62) and
    // 187.5 (to 188).
    EXPECT_EQ(Now(), (View{500, 62, 188}));
    // Back to the points list: its current row again.
    ClickRow(window->flx_points, 1);
    Key(Qt::Key_F, Qt::ShiftModifier);
    EXPECT_EQ(Now(), (View{500, 312, 312}));
    // With every section on show the selection is out of use.
    window->chk_allsec->setChecked(true);
    EXPECT_FALSE(window->commands()[Command::ZoomToSelection]->isEnabled());
    EXPECT_TRUE(window->commands()[Command::ZoomToFit]->isEnabled());
}

}  // namespace
}  // namespace ostrane
