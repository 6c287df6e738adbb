// The main window: start-up, load and save, the plan view with its lists, and navigation.
#include <QAbstractButton>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "model/numbers.h"
#include "tests/ui/ui_fixture.h"
#include "ui/form_layout.h"
#include "ui/frm_element.h"
#include "ui/frm_point.h"

namespace ostrane {
namespace {

using namespace test;

// Every editing control that "Show All?" switches, in its order.
std::vector<QWidget*> EditingControls(frm_main& w) {
    return {w.pic_airfield, w.fra_sections, w.flx_points,     w.flx_elements,
            w.txt_texture,  w.txt_points,   w.cmd_point_add,  w.cmd_point_delete,
            w.txt_elements, w.cmd_elem_add, w.cmd_elem_delete};
}

void ExpectEditing(frm_main& w, bool enabled) {
    for (QWidget* c : EditingControls(w)) {
        EXPECT_EQ(c->isEnabled(), enabled) << c->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, StartsWithHeadersAndEmptyBoxes) {
    frm_main& w = *window;
    EXPECT_EQ(w.windowTitle(), "Ostrane");
    // The form has its design size; the window is taller by the menu bar above it.
    EXPECT_EQ(w.scr_form->widget()->size(), QSize(986, 775));
    EXPECT_EQ(w.size(), QSize(986, 775 + w.menuBar()->height()));
    EXPECT_EQ(w.scr_form->geometry().topLeft(), QPoint(0, w.menuBar()->height()));
    const char* pointheads[] = {"", "X", "Y", "X_Map", "Y_Map"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(w.flx_points->TextMatrix(0, c), pointheads[c]);
    const char* elemheads[] = {"", "Point 1", "Point 2", "Point 3"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.flx_elements->TextMatrix(0, c), elemheads[c]);
    EXPECT_EQ(w.flx_points->Rows(), 2);
    EXPECT_EQ(w.flx_elements->Rows(), 2);
    EXPECT_EQ(w.txt_currsec->text(), "1");
    for (QLineEdit* box : {w.txt_sections, w.txt_texture, w.txt_points, w.txt_elements}) {
        EXPECT_TRUE(box->text().isEmpty());
    }
    EXPECT_EQ(w.hscr_currsec->minimum(), 1);
    EXPECT_EQ(w.hscr_currsec->maximum(), 10);
    EXPECT_EQ(w.hscr_currsec->value(), 1);
    EXPECT_TRUE(w.chk_reorder->isChecked());
    EXPECT_TRUE(w.chk_points->isChecked());
    EXPECT_TRUE(w.chk_seldbl->isChecked());
    EXPECT_FALSE(w.chk_allsec->isChecked());
    EXPECT_FALSE(w.chk_textures->isChecked());
    EXPECT_FALSE(w.chk_textures->isEnabled());
    // Nothing to edit before a file with a section is loaded.
    ExpectEditing(w, false);
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmd_Load, w.cmd_Save, w.chk_reorder,
                                                      w.cmd_zoomin, w.chk_allsec, w.chk_seldbl}) {
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }
    for (QLineEdit* box : {w.txt_sections, w.txt_currsec, w.txt_points, w.txt_elements}) {
        EXPECT_TRUE(box->isReadOnly());
    }
    EXPECT_FALSE(w.txt_texture->isReadOnly());
    EXPECT_EQ(st().zoom, 0);
    EXPECT_EQ(st().dragpt, -1);
    EXPECT_EQ(st().dragpt2, -1);
    EXPECT_EQ(w.pic_airfield->Pixel(312, 312), kPaleGreen);
}

TEST_F(MainWindowTest, ControlsStandAtTheirDesignPlaces) {
    struct Place {
        const char* name;
        int left, top, width, height;
    };
    const Place places[] = {
        {"cmd_Load", 120, 120, 2415, 375},        {"cmd_Save", 2760, 120, 2415, 375},
        {"fra_sections", 120, 600, 3855, 1095},   {"Label6", 120, 2160, 1575, 255},
        {"txt_texture", 1920, 2040, 3255, 375},   {"Label1", 120, 2520, 1095, 255},
        {"Label3", 240, 2820, 1335, 255},         {"txt_points", 1920, 2760, 735, 375},
        {"cmd_point_add", 2760, 2760, 1095, 375}, {"cmd_point_delete", 4080, 2760, 1095, 375},
        {"flx_points", 120, 3240, 5055, 3255},    {"Label7", 120, 6600, 2775, 255},
        {"chk_reorder", 3000, 6600, 2175, 255},   {"Label2", 120, 6960, 1335, 255},
        {"Label4", 240, 7260, 1575, 255},         {"txt_elements", 1920, 7200, 735, 375},
        {"cmd_elem_add", 2760, 7200, 1095, 375},  {"cmd_elem_delete", 4080, 7200, 1095, 375},
        {"flx_elements", 120, 7680, 5055, 3495},  {"Label8", 120, 11280, 5055, 255},
        {"fra_view", 5280, 120, 3855, 1455},      {"Label9", 5280, 1680, 3495, 255},
        {"pic_airfield", 5280, 2040, 9375, 9375}, {"Label5", 120, 240, 1095, 255},
        {"txt_sections", 840, 240, 855, 285},     {"Label10", 120, 720, 1335, 255},
        {"txt_currsec", 1320, 705, 855, 285},     {"hscr_currsec", 2280, 720, 1455, 255},
        {"cmd_zoomin", 120, 240, 855, 495},       {"cmd_zoomout", 120, 840, 855, 495},
        {"cmd_u", 1440, 240, 375, 375},           {"cmd_l", 1080, 600, 375, 375},
        {"cmd_c", 1440, 600, 375, 375},           {"cmd_r", 1800, 600, 375, 375},
        {"cmd_d", 1440, 960, 375, 375},           {"chk_textures", 2400, 240, 1335, 255},
        {"chk_allsec", 2400, 480, 1215, 255},     {"chk_points", 2400, 720, 1335, 255},
        {"chk_seldbl", 2400, 960, 1335, 375},
    };
    for (const Place& p : places) {
        auto* c = window->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->geometry(), TwipRect(p.left, p.top, p.width, p.height)) << p.name;
    }
    EXPECT_EQ(window->pic_airfield->ScaleWidth(), 625.0f);
    EXPECT_EQ(window->pic_airfield->ScaleHeight(), 625.0f);
}

// The text of a control as a person reads it: a button's or a label's caption, a frame's title,
// a window's title bar.
std::string Caption(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title().toStdString();
    return w->windowTitle().toStdString();
}

// Every caption of the main window and of both dialogs, each character as designed.
TEST_F(MainWindowTest, EveryCaptionReadsAsDesigned) {
    frm_main& w = *window;
    struct Case {
        QWidget* form;
        const char* name;
        const char* caption;
    };
    QWidget* p = &w.PointDialog();
    QWidget* e = &w.ElementDialog();
    const Case cases[] = {
        {&w, "frm_main", "Ostrane"},
        {&w, "cmd_Load", "&Load Airfield"},
        {&w, "cmd_Save", "&Save Airfield"},
        {&w, "fra_sections", "SECTIONS:"},
        {&w, "Label5", "Number:"},
        {&w, "Label10", "Current Section:"},
        {&w, "Label6", "TEXTURE NAME:"},
        {&w, "Label1", "POINTS:"},
        {&w, "Label3", "Number of Points:"},
        {&w, "cmd_point_add", "Add Point"},
        {&w, "cmd_point_delete", "Delete Point"},
        {&w, "Label7", "Double click to enter values manually"},
        {&w, "chk_reorder", "Automatically Reorder?"},
        {&w, "Label2", "ELEMENTS:"},
        {&w, "Label4", "Number of Elements:"},
        {&w, "cmd_elem_add", "Add Element"},
        {&w, "cmd_elem_delete", "Del Element"},
        {&w, "Label8", "Double click to enter values manually"},
        {&w, "fra_view", ""},
        {&w, "Label9", "NOTE: Textures are not currently implemented"},
        {&w, "cmd_zoomin", "Zoom +"},
        {&w, "cmd_zoomout", "Zoom -"},
        {&w, "cmd_u", "U"},
        {&w, "cmd_l", "L"},
        {&w, "cmd_c", "C"},
        {&w, "cmd_r", "R"},
        {&w, "cmd_d", "D"},
        {&w, "chk_textures", "Textures?"},
        {&w, "chk_allsec", "Show All?"},
        {&w, "chk_points", "Show Points?"},
        {&w, "chk_seldbl", "Select Both Points"},
        {p, "frm_point", "Place A Point..."},
        {p, "Label3", "X Coordinate:"},
        {p, "Label1", "Y Coordinate:"},
        {p, "Label2", "X Map Point:"},
        {p, "Label4", "Y Map Point:"},
        {p, "cmd_OK", "&OK"},
        {p, "cmd_cancel", "&Cancel"},
        {e, "frm_element", "Edit Element"},
        {e, "Label3", "Point #1:"},
        {e, "Label1", "Point #2:"},
        {e, "Label2", "Point #3:"},
        {e, "cmd_OK", "&OK"},
        {e, "cmd_cancel", "&Cancel"},
    };
    for (const Case& c : cases) {
        QWidget* control = c.form->objectName() == QLatin1String(c.name)
                               ? c.form
                               : c.form->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(Caption(control), c.caption) << c.name;
    }
    // The table holds every control that shows a caption.
    for (QWidget* form : {static_cast<QWidget*>(&w), p, e}) {
        for (QWidget* c : form->findChildren<QWidget*>()) {
            if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLabel*>(c) &&
                !qobject_cast<QGroupBox*>(c))
                continue;
            // Not the grids' own corner buttons, nor what a dialog owned by the window holds,
            // nor the cursor readout, whose text is the cursor's place.
            if (c->objectName().isEmpty() || c->window() != form || c == w.Label_readout) continue;
            if (c->parentWidget() == w.menuBar()) continue;  // the menu bar's own buttons
            const bool listed = std::any_of(std::begin(cases), std::end(cases), [&](const Case& k) {
                return k.form == form && c->objectName() == QLatin1String(k.name);
            });
            EXPECT_TRUE(listed) << c->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, CaptionsFitAndCarryTheirFontsAndTips) {
    frm_main& w = *window;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        const QFontMetrics fm(l->font());
        EXPECT_LE(fm.horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
        EXPECT_LE(fm.height(), l->height()) << l->objectName().toStdString();
    }
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        const QFontMetrics fm(b->font());
        EXPECT_LE(fm.horizontalAdvance(QString(b->text()).remove('&')) + 4, b->width())
            << b->objectName().toStdString();
    }
    for (QCheckBox* b : w.findChildren<QCheckBox*>()) {
        const QFontMetrics fm(b->font());
        const int indicator = b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                              b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        const int room = b->width() - indicator;
        if (b->height() >= fm.lineSpacing() + fm.ascent()) {
            // Tall enough for a second line: the caption wraps, and no word is cut.
            const QRect wrapped =
                fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, b->text());
            EXPECT_LE(wrapped.width(), room) << b->objectName().toStdString();
            EXPECT_LT(wrapped.height(), 3 * fm.lineSpacing()) << b->objectName().toStdString();
        } else {
            EXPECT_LE(fm.horizontalAdvance(b->text()), room) << b->objectName().toStdString();
        }
    }
    for (QLabel* l : {w.Label6, w.Label1, w.Label2})
        EXPECT_TRUE(l->font().bold());
    EXPECT_TRUE(w.fra_sections->CaptionFont().bold());
    EXPECT_FALSE(w.fra_sections->font().bold());
    EXPECT_FALSE(w.Label5->font().bold());
    EXPECT_FALSE(w.Label3->font().bold());
    // The controls inherit the window's font; only the bold captions are given one of theirs.
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c->isWindow()) continue;
        const bool bold = c == w.Label6 || c == w.Label1 || c == w.Label2;
        EXPECT_EQ(c->testAttribute(Qt::WA_SetFont), bold) << c->objectName().toStdString();
        EXPECT_EQ(c->font(), FormFont(bold)) << c->objectName().toStdString();
    }
    EXPECT_EQ(w.chk_textures->toolTip(), "Display textures?");
    EXPECT_EQ(w.chk_allsec->toolTip(), "Show all sections at once? (disables editing)");
    EXPECT_EQ(w.chk_points->toolTip(), "Display the points on the screen");
    EXPECT_EQ(w.chk_seldbl->toolTip(),
              "At each vertex, there are 2 points.  Check this to select and move both together");
    EXPECT_EQ(w.cmd_Load->text(), "&Load Airfield");
    EXPECT_EQ(w.cmd_Save->text(), "&Save Airfield");
}

// The frames' top line runs through the middle of the caption, as painted, so that the caption
// stands on it and every control inside lies clear below the line and the caption.
TEST_F(MainWindowTest, FrameLinesRunThroughTheCaptionsMiddleAboveEveryControl) {
    for (CaptionFrame* frame : {window->fra_sections, window->fra_view}) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const QRect caption = frame->CaptionRect();
        EXPECT_NEAR(frame->LineY(), caption.top() + caption.height() / 2.0, 0.5);
        EXPECT_EQ(caption.height(), QFontMetrics(frame->CaptionFont()).height());
        // Down a column right of every control, the first pixel that is not the background.
        const QImage image = frame->grab().toImage();
        const int x = frame->width() - 4;
        int drawn = 0;
        while (drawn < image.height() && image.pixel(x, drawn) == image.pixel(x, 0))
            ++drawn;
        EXPECT_EQ(drawn, frame->LineY());
        for (QWidget* c : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_GT(c->geometry().top(), frame->LineY() + 1) << c->objectName().toStdString();
            EXPECT_GT(c->geometry().top(), caption.bottom()) << c->objectName().toStdString();
            EXPECT_LT(c->geometry().right(), x) << c->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, LoadShowsSectionOneAtZoom3000) {
    auto field = SmallAirfield(4, 3);
    field->sections[0].points[1] = PointRec{1500, -0.5f, 9, 0.5f, -0.001f};
    const std::string path = Load(*field);
    frm_main& w = *window;

    ASSERT_TRUE(msgbox->messages.empty());
    EXPECT_EQ(dialog->shown.at(0).kind, "open");
    EXPECT_EQ(dialog->shown.at(0).title, "Load Airfield");
    EXPECT_EQ(dialog->shown.at(0).filter, "Airfield 3DZ|*.3dz");
    EXPECT_EQ(dialog->shown.at(0).filterindex, 1);
    EXPECT_EQ(w.txt_sections->text(), "4");
    EXPECT_EQ(st().currsec, 0);
    EXPECT_EQ(st().zoom, 3000);
    EXPECT_EQ(st().xorigin, 312);
    EXPECT_EQ(st().yorigin, 312);
    EXPECT_EQ(w.hscr_currsec->maximum(), 4);
    EXPECT_EQ(w.hscr_currsec->value(), 1);
    EXPECT_EQ(w.txt_currsec->text(), "1");
    EXPECT_EQ(w.txt_texture->text(), "tex1");
    EXPECT_EQ(w.txt_points->text(), "3");
    EXPECT_EQ(w.txt_elements->text(), "1");
    ASSERT_EQ(w.flx_points->Rows(), 4);
    const char* row2[] = {"1", "1500", "-0.5", "127", "-1"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(w.flx_points->TextMatrix(2, c), row2[c]);
    EXPECT_EQ(w.flx_elements->TextMatrix(1, 3), "2");
    ExpectEditing(w, true);

    // Point 0 at the world origin is the selected one (row 1): a blue ring of radius 2;
    // point 2 at (200, -100) is a red dot at (333, 322) (332.83 and 322.42 rounded), whose
    // centre the outlines cover.
    EXPECT_EQ(w.pic_airfield->Pixel(312, 312 + 2), kBlue);
    EXPECT_EQ(w.pic_airfield->Pixel(333, 322 + 2), kRed);
    // The outline from point 0 to point 2 passes through its middle pixel in black.
    EXPECT_EQ(w.pic_airfield->Pixel(323, 317), kBlack);
    EXPECT_EQ(w.pic_airfield->Pixel(100, 500), kPaleGreen);
}

TEST_F(MainWindowTest, LoadBringsTheSelectorBackToOne) {
    Load(*SmallAirfield(6));
    window->hscr_currsec->setValue(5);
    EXPECT_EQ(window->txt_currsec->text(), " 5");
    EXPECT_EQ(window->txt_texture->text(), "tex5");
    EXPECT_EQ(st().currsec, 4);

    Load(*SmallAirfield(3), "second.3dz");
    EXPECT_EQ(window->hscr_currsec->value(), 1);
    EXPECT_EQ(window->hscr_currsec->maximum(), 3);
    EXPECT_EQ(window->txt_currsec->text(), " 1");
    EXPECT_EQ(st().currsec, 0);
    EXPECT_EQ(window->txt_texture->text(), "tex1");
}

TEST_F(MainWindowTest, SelectorDrawsTheChosenSection) {
    Load(*SmallAirfield(4, 6));
    QTest::mouseClick(window->hscr_currsec, Qt::LeftButton, {},
                      QPoint(window->hscr_currsec->width() - 5, 8));
    EXPECT_EQ(window->hscr_currsec->value(), 2);
    window->hscr_currsec->setValue(3);
    EXPECT_EQ(window->txt_currsec->text(), " 3");
    EXPECT_EQ(st().currsec, 2);
    EXPECT_EQ(window->txt_texture->text(), "tex3");
    EXPECT_EQ(window->flx_points->TextMatrix(1, 1), "2000");
    EXPECT_EQ(window->flx_elements->Rows(), 3);
}

TEST_F(MainWindowTest, LoadWhileShowAllIsCheckedDrawsEverySection) {
    Load(*SmallAirfield(2));
    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    ASSERT_TRUE(window->chk_allsec->isChecked());
    ExpectEditing(*window, false);
    EXPECT_EQ(window->flx_points->Rows(), 1);
    // Section 2's first point at (1000, 0) is drawn as well: x = 312 + 104.17.
    EXPECT_EQ(window->pic_airfield->Pixel(416, 314), kRed);
    EXPECT_EQ(window->pic_airfield->Pixel(520, 314), kPaleGreen);

    // The new file's every section, its third one's first point at (2000, 0) included: x = 312
    // + 208.33. The lists are out of use as the box left them.
    Load(*SmallAirfield(3), "again.3dz");
    EXPECT_TRUE(window->chk_allsec->isChecked());
    ExpectEditing(*window, false);
    EXPECT_EQ(window->txt_sections->text(), "3");
    EXPECT_EQ(window->flx_points->Rows(), 1);
    EXPECT_EQ(window->pic_airfield->Pixel(416, 314), kRed);
    EXPECT_EQ(window->pic_airfield->Pixel(520, 314), kRed);

    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    ExpectEditing(*window, true);
    EXPECT_EQ(window->flx_points->Rows(), 4);
    EXPECT_EQ(window->txt_texture->text(), "tex1");
    EXPECT_EQ(window->pic_airfield->Pixel(416, 314), kPaleGreen);
    EXPECT_EQ(window->pic_airfield->Pixel(520, 314), kPaleGreen);
}

TEST_F(MainWindowTest, ShowPointsHidesMarkersButKeepsListsAndOutlines) {
    Load(*SmallAirfield(1, 3));
    QTest::mouseClick(window->chk_points, Qt::LeftButton);
    EXPECT_EQ(window->pic_airfield->Pixel(333, 322), kBlack);  // the outline's end, no marker
    EXPECT_EQ(window->pic_airfield->Pixel(334, 322), kPaleGreen);
    EXPECT_EQ(window->flx_points->Rows(), 4);
    QTest::mouseClick(window->chk_points, Qt::LeftButton);
    EXPECT_EQ(window->pic_airfield->Pixel(334, 322), kRed);
}

TEST_F(MainWindowTest, ZoomStopsAt500AndNeverLeavesSixteenBits) {
    Load(*SmallAirfield(1));
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(window->cmd_zoomin, Qt::LeftButton);
    EXPECT_EQ(st().zoom, 500);
    QTest::mouseClick(window->cmd_zoomin, Qt::LeftButton);
    EXPECT_EQ(st().zoom, 500);
    // Point 1 at (100, -50) at zoom 500: 312 + 62.5 -> 374 (even), 312 + 31.25 -> 343.
    EXPECT_EQ(window->pic_airfield->Pixel(374, 343 + 2), kRed);

    for (int i = 0; i < 64; ++i)
        QTest::mouseClick(window->cmd_zoomout, Qt::LeftButton);
    EXPECT_EQ(st().zoom, 32500);
    QTest::mouseClick(window->cmd_zoomout, Qt::LeftButton);
    EXPECT_EQ(st().zoom, 32500);
}

// Before any load the zoom is 0: "Zoom +" takes it below 500, to -500 and -1000, as it does at
// any value other than 500; "Zoom -" raises it again.
TEST_F(MainWindowTest, ZoomStepsBeforeAnyLoadStartFromZero) {
    struct Step {
        QPushButton* button;
        int16_t zoom;
    };
    for (const Step& s : {Step{window->cmd_zoomin, -500}, Step{window->cmd_zoomin, -1000},
                          Step{window->cmd_zoomout, -500}, Step{window->cmd_zoomout, 0},
                          Step{window->cmd_zoomout, 500}, Step{window->cmd_zoomin, 500}}) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(st().zoom, s.zoom) << s.button->text().toStdString();
    }
}

// "C" puts the origin back in the middle and keeps a zoom other than the one a load sets.
TEST_F(MainWindowTest, CentreKeepsAZoomOtherThan3000) {
    Load(*SmallAirfield(1));
    QTest::mouseClick(window->cmd_zoomin, Qt::LeftButton);
    QTest::mouseClick(window->cmd_zoomin, Qt::LeftButton);
    QTest::mouseClick(window->cmd_r, Qt::LeftButton);
    QTest::mouseClick(window->cmd_d, Qt::LeftButton);
    ASSERT_EQ(st().zoom, 2000);
    QTest::mouseClick(window->cmd_c, Qt::LeftButton);
    EXPECT_EQ(st().zoom, 2000);
    EXPECT_EQ(st().xorigin, 312);
    EXPECT_EQ(st().yorigin, 312);
    // Point 1 at (100, -50) at zoom 2000: 312 + 15.625 -> 328, 312 + 7.8125 -> 320.
    EXPECT_EQ(window->pic_airfield->Pixel(328, 320 + 1), kRed);
}

// A second load, after zooming and panning, opens the new airfield as the first load did: at
// zoom 3000 with the world origin in the middle.
TEST_F(MainWindowTest, ASecondLoadRestoresTheOpeningView) {
    Load(*SmallAirfield(2));
    QTest::mouseClick(window->cmd_zoomout, Qt::LeftButton);
    QTest::mouseClick(window->cmd_l, Qt::LeftButton);
    QTest::mouseClick(window->cmd_u, Qt::LeftButton);
    window->hscr_currsec->setValue(2);
    ASSERT_EQ(st().zoom, 3500);
    ASSERT_EQ(st().xorigin, 337);
    ASSERT_EQ(st().yorigin, 337);

    Load(*SmallAirfield(1, 3), "second.3dz");
    EXPECT_EQ(st().zoom, 3000);
    EXPECT_EQ(st().xorigin, 312);
    EXPECT_EQ(st().yorigin, 312);
    EXPECT_EQ(st().currsec, 0);
    // Point 2 at (200, -100) is drawn where the opening view puts it: (333, 322).
    EXPECT_EQ(window->pic_airfield->Pixel(333, 322 + 2), kRed);
}

TEST_F(MainWindowTest, PanStepsAndCentre) {
    Load(*SmallAirfield(1));
    struct Step {
        QPushButton* button;
        int dx, dy;
    };
    for (const Step& s : {Step{window->cmd_l, 25, 0}, Step{window->cmd_r, -25, 0},
                          Step{window->cmd_u, 0, 25}, Step{window->cmd_d, 0, -25}}) {
        const int16_t x = st().xorigin, y = st().yorigin;
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(st().xorigin, x + s.dx) << s.button->text().toStdString();
        EXPECT_EQ(st().yorigin, y + s.dy) << s.button->text().toStdString();
    }
    EXPECT_EQ(st().xorigin, 312);  // L then R, U then D restore the view
    EXPECT_EQ(st().yorigin, 312);
    QTest::mouseClick(window->cmd_l, Qt::LeftButton);
    EXPECT_EQ(window->pic_airfield->Pixel(337, 312 + 2), kBlue);  // the picture moved right
    QTest::mouseClick(window->cmd_u, Qt::LeftButton);
    QTest::mouseClick(window->cmd_c, Qt::LeftButton);
    EXPECT_EQ(st().xorigin, 312);
    EXPECT_EQ(st().yorigin, 312);
    EXPECT_EQ(st().zoom, 3000);

    st().xorigin = 32760;
    QTest::mouseClick(window->cmd_l, Qt::LeftButton);
    EXPECT_EQ(st().xorigin, 32760);
    st().yorigin = -32760;
    QTest::mouseClick(window->cmd_d, Qt::LeftButton);
    EXPECT_EQ(st().yorigin, -32760);
}

TEST_F(MainWindowTest, GridClickSelectsThePointInTheView) {
    Load(*SmallAirfield(1, 3));
    QTest::mouseClick(window->flx_points->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_points, 3, 1));
    EXPECT_EQ(window->flx_points->Row(), 3);
    EXPECT_EQ(window->pic_airfield->Pixel(333, 322 + 2), kBlue);
    EXPECT_EQ(window->pic_airfield->Pixel(312, 312 + 2), kRed);
    // A click in the elements grid keeps the marked point.
    QTest::mouseClick(window->flx_elements->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_elements, 1, 2));
    EXPECT_EQ(window->pic_airfield->Pixel(333, 322 + 2), kBlue);
}

// Numbers too wide for their cells in the window's own columns: x in its 73-pixel column and a
// ten-digit map value in its 65-pixel one. Each is cut in the middle, never on the left, and
// shows whole in its tip; a nine-digit map value with its sign just fits and shows whole.
TEST_F(MainWindowTest, NumbersTooWideForTheirCellsAreCutInTheMiddle) {
    auto field = SmallAirfield(1, 1);
    field->sections[0].points[0] = PointRec{12345678, -1.5f, 0, 1e7f, -1e6f};
    Load(*field);
    ListGrid* grid = window->flx_points;
    ASSERT_EQ(grid->columnWidth(0), 73);
    struct Case {
        int col;
        const char* text;
        const char* start;
        const char* end;
    } cases[] = {{1, "1.234568E+07", "1.2", "…E+07"}, {3, "2550000000", "25", "00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(grid->TextMatrix(1, c.col), c.text);
        const std::string shown = grid->ShownText(1, c.col).toStdString();
        EXPECT_TRUE(shown.starts_with(c.start) && shown.ends_with(c.end)) << shown;
        EXPECT_NE(shown.find("…"), std::string::npos) << shown;
        EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(QString::fromStdString(shown)),
                  grid->columnWidth(c.col - 1) - 6);
        EXPECT_EQ(grid->model()
                      ->data(grid->model()->index(0, c.col - 1), Qt::ToolTipRole)
                      .toString()
                      .toStdString(),
                  c.text);
    }
    // What fits is shown whole, without a tip.
    for (auto [col, text] : {std::pair{2, "-1.5"}, std::pair{4, "-255000000"}}) {
        EXPECT_EQ(grid->ShownText(1, col).toStdString(), text);
        EXPECT_FALSE(
            grid->model()->data(grid->model()->index(0, col - 1), Qt::ToolTipRole).isValid());
    }
}

TEST_F(MainWindowTest, LeftoverSlotsOfAnEarlierFileAreDrawnThroughCorners) {
    auto big = SmallAirfield(5, 10);
    Load(*big);
    auto small = SmallAirfield(2, 3);
    small->sections[0].elements[0] = ElementRec{0, 7, 0};
    Load(*small, "small.3dz");
    EXPECT_EQ(model().sections[0].points[7].x, 700.0f);  // kept from the first file
    EXPECT_EQ(model().sections[3].numpoints, 10);
    // The outline goes to leftover point 7 at (700, -350): pixel (385, 348).
    EXPECT_EQ(window->pic_airfield->Pixel(385, 348), kBlack);
    EXPECT_EQ(window->hscr_currsec->maximum(), 2);
}

TEST_F(MainWindowTest, AirfieldWithoutSectionsShowsNothingOfAnEarlierFile) {
    Load(*SmallAirfield(5));
    Load(Airfield{}, "empty.3dz");
    frm_main& w = *window;
    EXPECT_EQ(w.txt_sections->text(), "0");
    for (QLineEdit* box : {w.txt_texture, w.txt_points, w.txt_elements}) {
        EXPECT_TRUE(box->text().isEmpty());
    }
    EXPECT_EQ(w.flx_points->Rows(), 1);
    EXPECT_EQ(w.flx_elements->Rows(), 1);
    EXPECT_EQ(w.pic_airfield->Pixel(312, 312 + 2), kPaleGreen);
    ExpectEditing(w, false);
    QTest::mouseClick(w.cmd_zoomin, Qt::LeftButton);
    EXPECT_TRUE(w.txt_points->text().isEmpty());
    EXPECT_EQ(w.flx_points->Rows(), 1);
    QTest::mouseClick(w.chk_allsec, Qt::LeftButton);
    QTest::mouseClick(w.chk_allsec, Qt::LeftButton);
    ExpectEditing(w, false);

    Load(*SmallAirfield(2), "two.3dz");
    ExpectEditing(w, true);
    EXPECT_EQ(w.txt_currsec->text(), " 1");
    EXPECT_EQ(w.txt_texture->text(), "tex1");
}

TEST_F(MainWindowTest, RefusedOrMissingFilesChangeNothing) {
    const std::string good = Load(*SmallAirfield(3));
    window->hscr_currsec->setValue(2);
    const auto before = Bytes(model());

    std::vector<uint8_t> bad = Bytes(*SmallAirfield(2));
    bad.resize(bad.size() - 3);  // ends inside the last section's elements
    WriteFile(Path("bad.3dz"), bad);
    struct Case {
        std::string path, says;
    };
    for (const Case& c : {Case{Path("bad.3dz"), "inside the elements of section 2"},
                          Case{Path("missing.3dz"), "cannot be opened"}}) {
        msgbox->messages.clear();
        LoadPath(c.path);
        ASSERT_EQ(msgbox->messages.size(), 1u);
        EXPECT_NE(msgbox->messages[0].find(c.path), std::string::npos) << msgbox->messages[0];
        EXPECT_NE(msgbox->messages[0].find(c.says), std::string::npos) << msgbox->messages[0];
        EXPECT_EQ(Bytes(model()), before);
        EXPECT_EQ(st().currsec, 1);
        EXPECT_EQ(window->txt_currsec->text(), " 2");
        EXPECT_EQ(window->txt_texture->text(), "tex2");
        EXPECT_EQ(window->hscr_currsec->maximum(), 3);
    }

    dialog->answers.push_back(std::nullopt);  // cancel, though it proposes the last good path
    QTest::mouseClick(window->cmd_Load, Qt::LeftButton);
    EXPECT_EQ(dialog->shown.back().proposed, good);
    EXPECT_EQ(Bytes(model()), before);
    EXPECT_EQ(st().currsec, 1);
}

TEST_F(MainWindowTest, SaveWritesTheAirfieldAndNothingElse) {
    const std::string path = Load(*SmallAirfield(2));
    const std::string out = Path("saved.3dz");
    st().xorigin = 100;
    Save(out);
    EXPECT_EQ(dialog->shown.back().kind, "save");
    EXPECT_EQ(dialog->shown.back().title, "Save Airfield");
    EXPECT_EQ(dialog->shown.back().proposed, path);
    EXPECT_EQ(FileBytes(out), FileBytes(path));
    EXPECT_EQ(st().xorigin, 100);  // nothing redrawn or reset
    EXPECT_TRUE(msgbox->messages.empty());

    dialog->answers.push_back(std::nullopt);
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(dialog->shown.back().proposed, out);
}

TEST_F(MainWindowTest, SaveBeforeAnyLoadWritesTheEmptyAirfield) {
    Save(Path("empty.3dz"));
    EXPECT_EQ(FileBytes(Path("empty.3dz")), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(MainWindowTest, FailedSavesReportAndKeepTheOldFile) {
    const std::string path = Load(*SmallAirfield(2));
    const auto old = FileBytes(path);

    Save(Path("no/such/folder/x.3dz"));
    ASSERT_EQ(msgbox->messages.size(), 1u);
    EXPECT_NE(msgbox->messages[0].find("no/such/folder/x.3dz"), std::string::npos);

    model().sections[1].texture = std::string(256, 'a');
    Save(path);
    ASSERT_EQ(msgbox->messages.size(), 2u);
    EXPECT_NE(msgbox->messages[1].find("section 2"), std::string::npos) << msgbox->messages[1];
    EXPECT_EQ(FileBytes(path), old);
}

// The dialogs propose the last file loaded or saved, never one that was refused or could not
// be written: Enter in the save dialog after a refused load must not turn the damaged file
// into an empty airfield.
TEST_F(MainWindowTest, ARefusedFileIsNeverProposedSoNoSaveReplacesIt) {
    std::vector<uint8_t> broken = Bytes(*SmallAirfield(3, 9));  // 1,390 bytes
    broken.resize(1000);
    WriteFile(Path("broken.3dz"), broken);

    window->OpenAirfield(Path("broken.3dz"));  // as the command line opens it
    ASSERT_EQ(msgbox->messages.size(), 1u);
    dialog->answers.push_back(std::nullopt);
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(dialog->shown.back().proposed, "");
    EXPECT_EQ(window->AirfieldFile(), "");

    const std::string good = Load(*SmallAirfield(2));
    LoadPath(Path("broken.3dz"));  // through the open dialog
    ASSERT_EQ(msgbox->messages.size(), 2u);
    for (const char* kind : {"open", "save"}) {
        SCOPED_TRACE(kind);
        dialog->answers.push_back(std::nullopt);
        QTest::mouseClick(kind == std::string("open") ? window->cmd_Load : window->cmd_Save,
                          Qt::LeftButton);
        EXPECT_EQ(dialog->shown.back().kind, kind);
        EXPECT_EQ(dialog->shown.back().proposed, good);
    }

    // A save that fails is not proposed either; one that succeeds is.
    Save(Path("no/such/folder/x.3dz"));
    ASSERT_EQ(msgbox->messages.size(), 3u);
    dialog->answers.push_back(std::nullopt);
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(dialog->shown.back().proposed, good);
    Save(Path("copy.3dz"));
    dialog->answers.push_back(std::nullopt);
    QTest::mouseClick(window->cmd_Load, Qt::LeftButton);
    EXPECT_EQ(dialog->shown.back().proposed, Path("copy.3dz"));
    EXPECT_EQ(window->AirfieldFile(), Path("copy.3dz"));
    EXPECT_EQ(FileBytes(Path("broken.3dz")), broken);
}

// A file whose name is not UTF-8, opened by name, changed and saved with Enter on the name the
// real save dialog proposes: that file gets the new bytes, after the question any replacement
// asks, and no file of another name is made.
TEST(NameNotUtf8, ASaveBackWritesTheFileThatWasOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/caf\xe9.3dz";
    WriteFile(path, Bytes(*SmallAirfield(2)));
    const std::vector<uint8_t> before = FileBytes(path);
    auto m = std::make_unique<ScriptedMessageBox>();
    ScriptedMessageBox& msgbox = *m;
    frm_main window(nullptr, std::move(m));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OpenAirfield(path);
    ASSERT_TRUE(msgbox.messages.empty()) << msgbox.messages.front();
    QTest::mouseClick(window.cmd_point_add, Qt::LeftButton);
    ASSERT_FALSE(window.history().AtSaved());

    bool asked = false;
    ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        ModalAnswer yes(
            [d](QWidget* q) { return qobject_cast<QMessageBox*>(q) && q->parentWidget() == d; },
            [](QWidget* q) { qobject_cast<QMessageBox*>(q)->button(QMessageBox::Yes)->click(); });
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        asked = yes.answered();
    });
    QTest::mouseClick(window.cmd_Save, Qt::LeftButton);
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(msgbox.messages.empty()) << msgbox.messages.front();
    EXPECT_NE(FileBytes(path), before);
    EXPECT_EQ(FileBytes(path), Bytes(window.airfield));
    EXPECT_TRUE(window.history().AtSaved());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"caf\xe9.3dz"});
    EXPECT_EQ(window.cmdiag().FileName, path);
}

}  // namespace
}  // namespace ostrane
