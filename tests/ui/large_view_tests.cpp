// "Large Plan View" on the real window: the plan view grows with the window, keeps the world at
// its centre, and every view and editing rule works at its new size; turned off, the window is
// as it always was, pixel for pixel.
#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <functional>

#include "tests/support/events.h"
#include "tests/support/throwaway_home.h"
#include "tests/ui/ui_fixture.h"
#include "ui/settings.h"

namespace ostrane {
namespace {

using namespace test;

using View = ViewValues;

// Three points and no triangle, so that no outline covers a marker: (0, 0), which the load
// selects (a blue ring), (1200, -600) and (-1500, 900).
std::unique_ptr<Airfield> ThreePoints() {
    auto f = std::make_unique<Airfield>();
    f->numsections = 1;
    SectionRec& sec = f->sections[0];
    sec.texture = "apron";
    sec.numpoints = 3;
    sec.points[0] = PointRec{0, 0, 0, 0, 0};
    sec.points[1] = PointRec{1200, -600, 0, 0, 0};
    sec.points[2] = PointRec{-1500, 900, 0, 0, 0};
    return f;
}

class LargeViewTest : public MainWindowTest {
  protected:
    QAction* Large() { return window->commands()[Command::LargePlanView]; }
    QWidget* Form(frm_main& w) { return w.scr_form->widget(); }
    View Now() { return {st().zoom, st().xorigin, st().yorigin}; }
    int Side() { return window->pic_airfield->width(); }

    // The window resized by the user so that its form is w x h.
    void ResizeForm(int w, int h) {
        window->resize(w, h + window->menuBar()->height());
        ASSERT_TRUE(Eventually([&] { return Form(*window)->size() == QSize(w, h); }))
            << "the form is " << Form(*window)->width() << " x " << Form(*window)->height();
    }
};

// The design: the plan view at (352, 136), 625 pixels square, in a form of 986 x 775.
TEST_F(LargeViewTest, IsOffWhenTheWindowOpensAndThenTheViewGrowsRightAndDownWithTheWindow) {
    EXPECT_FALSE(Large()->isChecked());
    EXPECT_EQ(window->pic_airfield->geometry(), QRect(352, 136, 625, 625));
    Load(*ThreePoints());
    // Off, a larger window leaves the form and the view as they are.
    ResizeForm(986, 775);
    window->resize(1400, 1200);
    QTest::qWait(20);
    EXPECT_EQ(Form(*window)->size(), QSize(986, 775));
    EXPECT_EQ(window->pic_airfield->geometry(), QRect(352, 136, 625, 625));
    EXPECT_EQ(Now(), (View{3000, 312, 312}));

    // Every other control stays where it is.
    std::vector<std::pair<QWidget*, QRect>> others;
    for (QWidget* c : Form(*window)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c != window->pic_airfield) others.emplace_back(c, c->geometry());
    }
    ASSERT_GT(others.size(), 20u);

    Large()->trigger();
    EXPECT_TRUE(Large()->isChecked());
    // 1361 - 352 - 9 across and 1150 - 136 - 14 down.
    ResizeForm(1361, 1150);
    EXPECT_EQ(window->pic_airfield->geometry(), QRect(352, 136, 1000, 1000));
    EXPECT_EQ(window->pic_airfield->ScaleWidth(), 1000.0f);
    EXPECT_EQ(window->pic_airfield->ScaleHeight(), 1000.0f);
    // A wide window: its height decides.
    ResizeForm(1900, 1000);
    EXPECT_EQ(Side(), 850);
    for (const auto& [c, was] : others)
        EXPECT_EQ(c->geometry(), was) << c->objectName().toStdString();
}

// The zoom keeps its meaning, the world units across half the view: at 1000 pixels the world
// point at the centre, (4.8, -4.8) after the load, stays there: 500 - 0.0016 * 500 = 499.2 and
// 500 + -0.0016 * 500 each give 499. The markers lie where that view puts them.
TEST_F(LargeViewTest, AResizeKeepsTheWorldPointAtTheCentreWhereItIs) {
    Load(*ThreePoints());
    Large()->trigger();
    ResizeForm(1361, 1150);
    EXPECT_EQ(Now(), (View{3000, 499, 499}));
    DrawingSurface* pic = window->pic_airfield;
    // (1200, -600): 1200 / 3000 * 500 + 499 and 499 + 600 / 3000 * 500.
    EXPECT_EQ(pic->Pixel(699, 599), kRed);
    // (-1500, 900): 499 - 250 and 499 - 150.
    EXPECT_EQ(pic->Pixel(249, 349), kRed);
    EXPECT_EQ(pic->Pixel(499, 499 + 2), kBlue);   // the ring of the selected (0, 0)
    EXPECT_EQ(pic->Pixel(437, 374), kPaleGreen);  // where (1200, -600) was at 625

    // Panned left twice: the centre (312.5 - 362) / 312.5 = -0.1584 half-views from the origin,
    // at 800 pixels 400 + 0.1584 * 400 = 463.36 across.
    ResizeForm(986, 775);
    EXPECT_EQ(Now(), (View{3000, 312, 312}));
    window->cmd_l->click();
    window->cmd_l->click();
    EXPECT_EQ(Now(), (View{3000, 362, 312}));
    ResizeForm(1161, 950);  // 1161 - 361 = 800 and 950 - 150 = 800
    EXPECT_EQ(Side(), 800);
    EXPECT_EQ(Now(), (View{3000, 463, 399}));
    // Edge by edge back to the design: the view comes back exactly, with no rounding gathered.
    for (int step = 1; step <= 35; ++step)
        ResizeForm(1161 - 5 * step, 950 - 5 * step);
    EXPECT_EQ(Side(), 625);
    EXPECT_EQ(Now(), (View{3000, 362, 312}));
}

// Picking, dragging, snapping, the wheel, the readout and zoom to fit all work in the pixels of
// the view as it is.
TEST_F(LargeViewTest, AClickAtAPointsMarkerPicksItAtALargerSizeAndTheDragFollowsTheCursor) {
    Load(*ThreePoints());
    Large()->trigger();
    ResizeForm(1361, 1150);
    ASSERT_EQ(Now(), (View{3000, 499, 499}));
    Press(QPointF(699, 599));
    EXPECT_EQ(st().dragpt, 1);
    EXPECT_EQ(window->flx_points->Row(), 2);
    // 10 pixels right are (709 - 499) / 500 * 3000 = 1260; at 625 they would be 1296.
    Move(QPointF(709, 599));
    Release(QPointF(709, 599));
    EXPECT_EQ(model().sections[0].points[1].x, 1260.0f);
    EXPECT_EQ(model().sections[0].points[1].y, -600.0f);
    EXPECT_EQ(window->pic_airfield->Pixel(709, 599 + 2), kBlue);  // the selected point's ring

    // The grid's lines are at least 16 pixels apart at this size: 6 units a pixel give 100
    // (at 625 pixels, 9.6 a pixel give 200).
    window->commands()[Command::SnapToGrid]->trigger();
    Press(QPointF(709, 599));
    Move(QPointF(715, 601));  // (1296, -612) on the grid of 100
    Release(QPointF(715, 601));
    EXPECT_EQ(model().sections[0].points[1].x, 1300.0f);
    EXPECT_EQ(model().sections[0].points[1].y, -600.0f);
}

TEST_F(LargeViewTest, TheWheelAndTheReadoutWorkAtALargerSize) {
    Load(*ThreePoints());
    Large()->trigger();
    ResizeForm(1361, 1150);
    // One notch away about (1200, -600) at (699, 599): 699 - 200 * 3000 / 2500 and 599 - 100
    // * 1.2; the point stays under the cursor.
    ASSERT_TRUE(SendWheel(window->pic_airfield, QPointF(699, 599), 120));
    EXPECT_EQ(Now(), (View{2500, 459, 479}));
    EXPECT_EQ(window->pic_airfield->Pixel(699, 599), kRed);
    QTest::qWait(40);  // the readout keeps a display's pace
    EXPECT_EQ(window->Label_readout->text().toStdString(), "x 1200  y -600   zoom 2500");
}

// Two points 40 km out: the fit's zoom is the same at every size, 1000 / 1.8 = 555.6 giving
// 1000, but its origins are the view's: 500 - 40500 / 1000 * 500 and 500 + 25250 / 1000 * 500.
TEST_F(LargeViewTest, ZoomToFitFitsTheViewAsItIs) {
    auto field = ThreePoints();
    SectionRec& sec = field->sections[0];
    sec.numpoints = 2;
    sec.points[0] = PointRec{40000, 25000, 0, 0, 0};
    sec.points[1] = PointRec{41000, 25500, 0, 0, 0};
    Load(*field);
    Large()->trigger();
    ResizeForm(1361, 1150);
    window->commands()[Command::ZoomToFit]->trigger();
    EXPECT_EQ(Now(), (View{1000, -19750, 13125}));
    EXPECT_EQ(window->pic_airfield->Pixel(750, 375), kRed);
    EXPECT_EQ(window->pic_airfield->Pixel(250, 625 + 2), kBlue);
}

// A triangle whose corners lie on one line, outlined in orange with "Show Problems": at 1000
// pixels its side from (0, 0) at (499, 499) to (2400, -1200) at (899, 699) passes (599, 549).
TEST_F(LargeViewTest, ShowProblemsOutlinesInTheLargerView) {
    auto field = ThreePoints();
    SectionRec& sec = field->sections[0];
    sec.numpoints = 4;
    sec.points[3] = PointRec{2400, -1200, 0, 0, 0};
    sec.numelements = 1;
    sec.elements[0] = ElementRec{0, 1, 3};
    Load(*field);
    window->commands()[Command::ShowProblems]->trigger();
    Large()->trigger();
    ResizeForm(1361, 1150);
    EXPECT_EQ(window->pic_airfield->Pixel(599, 549), kOrange);
    EXPECT_EQ(window->pic_airfield->Pixel(899, 699), kOrange);
    window->commands()[Command::ShowProblems]->trigger();
    EXPECT_EQ(window->pic_airfield->Pixel(599, 549), kBlack);
}

// A rubber band drawn at the larger size selects in the larger view's pixels.
TEST_F(LargeViewTest, ARubberBandSelectsAtALargerSize) {
    Load(*ThreePoints());
    Large()->trigger();
    ResizeForm(1361, 1150);
    // Round (0, 0) at (499, 499) and (1200, -600) at (699, 599), not (-1500, 900) at (249, 349).
    Press(QPointF(480, 470));
    Move(QPointF(600, 560));
    Move(QPointF(720, 620));
    Release(QPointF(720, 620));
    const PointSelection s = window->Selected();
    EXPECT_EQ(s.Count(), 2);
    EXPECT_TRUE(s.Contains(0));
    EXPECT_TRUE(s.Contains(1));
    EXPECT_FALSE(s.Contains(2));
}

// A window resized while a band is drawn: the band keeps its corners on the same world points.
// The press at (480, 470) is world (-114, 174), at 625 pixels (300.125, 293.875); the release
// at (442, 379) then takes in (0, 0) at (312, 312) and (1200, -600) at (437, 374).
TEST_F(LargeViewTest, ARubberBandKeepsItsWorldCornersThroughAResize) {
    Load(*ThreePoints());
    Large()->trigger();
    ResizeForm(1361, 1150);
    Press(QPointF(480, 470));
    Move(QPointF(600, 560));
    ResizeForm(986, 775);
    ASSERT_EQ(Now(), (View{3000, 312, 312}));
    Move(QPointF(442, 379));
    Release(QPointF(442, 379));
    const PointSelection s = window->Selected();
    EXPECT_EQ(s.Count(), 2);
    EXPECT_TRUE(s.Contains(0));
    EXPECT_TRUE(s.Contains(1));
}

// While it is on, the window cannot be made smaller than its design, which a screen of
// 1280 x 1024 holds; off, it has no minimum of its own, as ever.
TEST_F(LargeViewTest, WhileOnTheWindowIsNoSmallerThanItsDesign) {
    const QSize design = window->size();
    const QSize before = window->minimumSize();
    Large()->trigger();
    EXPECT_EQ(window->minimumSize(), design);
    window->resize(700, 500);
    QTest::qWait(20);
    EXPECT_EQ(window->size(), design);
    Large()->trigger();
    EXPECT_TRUE(Eventually([&] { return window->minimumSize() == before; }))
        << window->minimumSize().width() << " x " << window->minimumSize().height();
}

// Turned off, from a larger window and from a maximised one, the window, the form and the view
// are at their design sizes, the view is where it was before it grew, and the window looks
// exactly as one that never had the option on.
TEST_F(LargeViewTest, TurnedOffTheWindowIsAsItAlwaysWasPixelForPixel) {
    const std::string path = Load(*ThreePoints());
    const QSize design = window->size();
    frm_main plain;
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    ASSERT_TRUE(plain.OpenAirfield(path));

    Large()->trigger();
    ResizeForm(1361, 1150);
    ASSERT_EQ(Side(), 1000);
    Large()->trigger();
    EXPECT_FALSE(Large()->isChecked());
    ASSERT_TRUE(Eventually([&] { return window->size() == design; }));

    const QPoint stood = window->pos();
    window->showMaximized();
    Large()->trigger();
    ASSERT_TRUE(Eventually([&] { return Side() > 625; }));
    Large()->trigger();
    ASSERT_TRUE(Eventually([&] { return window->size() == design && !window->isMaximized(); }));
    EXPECT_EQ(window->pos(), stood);  // where it was before it was maximised

    EXPECT_EQ(Form(*window)->size(), QSize(986, 775));
    EXPECT_EQ(window->pic_airfield->geometry(), QRect(352, 136, 625, 625));
    EXPECT_EQ(Now(), (View{3000, 312, 312}));
    EXPECT_TRUE(Eventually([&] { return window->minimumSize() == plain.minimumSize(); }));
    // Every control, and every part of one, where the plain window has it.
    const QList<QWidget*> mine = Form(*window)->findChildren<QWidget*>();
    const QList<QWidget*> its = Form(plain)->findChildren<QWidget*>();
    ASSERT_EQ(mine.size(), its.size());
    for (qsizetype i = 0; i < mine.size(); ++i) {
        ASSERT_EQ(mine[i]->objectName(), its[i]->objectName());
        EXPECT_EQ(mine[i]->geometry(), its[i]->geometry()) << its[i]->objectName().toStdString();
    }
    // The plan view's every pixel, and the whole form as each window shows it while active.
    for (int y = 0; y < 625; ++y) {
        for (int x = 0; x < 625; ++x) {
            ASSERT_EQ(window->pic_airfield->Pixel(x, y), plain.pic_airfield->Pixel(x, y))
                << x << ", " << y;
        }
    }
    auto shown = [&](frm_main& w) {
        w.activateWindow();
        Eventually([&] { return w.isActiveWindow(); });
        return Form(w)->grab().toImage();
    };
    const QImage picture = shown(*window);
    ASSERT_EQ(picture.size(), QSize(986, 775));
    EXPECT_EQ(picture, shown(plain));
}

// The option is remembered with the recent files; a window opens with it as the user last left
// it, a window made as tests make it with it off.
TEST(LargeViewSettings, TheChoiceIsRememberedForTheNextStart) {
    const ThrowawayHome home;
    EXPECT_FALSE(LargePlanViewRemembered());
    {
        frm_main w;
        StartAsTheUserDoes(w);
        EXPECT_FALSE(w.commands()[Command::LargePlanView]->isChecked());
        w.commands()[Command::LargePlanView]->trigger();
    }
    EXPECT_TRUE(LargePlanViewRemembered());
    {
        frm_main w;
        EXPECT_FALSE(w.commands()[Command::LargePlanView]->isChecked());
        StartAsTheUserDoes(w);
        EXPECT_TRUE(w.commands()[Command::LargePlanView]->isChecked());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.minimumSize(), w.size());  // it opens at its design size
        w.commands()[Command::LargePlanView]->trigger();
    }
    EXPECT_FALSE(LargePlanViewRemembered());
    const std::filesystem::path ini = home.Folder("XDG_CONFIG_HOME") / "Ostrane" / "Ostrane.ini";
    EXPECT_TRUE(std::filesystem::exists(ini));
}

}  // namespace
}  // namespace ostrane
