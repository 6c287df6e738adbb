// The main window on the desktop: a file opened by name as the open dialog opens it, dropped
// files, the wheel over the plan view, the keyboard commands, the cursor readout and a window
// that fits the screen, each through real Qt events on the real window.
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <cstdio>
#include <functional>

#include "model/numbers.h"
#include "tests/support/events.h"
#include "tests/ui/ui_fixture.h"
#include "ui/form_layout.h"
#include "ui/frm_element.h"
#include "ui/frm_point.h"
#include "view/transform.h"
#include "view/view_zoom.h"

namespace ostrane {
namespace {

using namespace test;

// Everything a person can see of the window after a load, and what the dialog proposes next.
struct Seen {
    std::vector<uint8_t> bytes;
    int16_t currsec, zoom, xorigin, yorigin;
    QStringList boxes;
    int selector_max, selector_value;
    std::vector<std::string> grid;
    std::vector<bool> enabled;
    std::vector<Colour> pixels;
    std::vector<std::string> messages;
    std::string proposed;
    bool operator==(const Seen&) const = default;
};

Seen SeenIn(frm_main& w, const ScriptedMessageBox& msgbox) {
    Seen s{Bytes(w.airfield),
           w.state.currsec,
           w.state.zoom,
           w.state.xorigin,
           w.state.yorigin,
           {},
           w.hscr_currsec->maximum(),
           w.hscr_currsec->value(),
           {},
           {},
           {},
           msgbox.messages,
           w.cmdiag().FileName};
    for (QLineEdit* box :
         {w.txt_sections, w.txt_currsec, w.txt_texture, w.txt_points, w.txt_elements}) {
        s.boxes << box->text();
    }
    for (ListGrid* g : {w.flx_points, w.flx_elements}) {
        for (int r = 0; r < g->Rows(); ++r) {
            for (int c = 0; c < g->Cols(); ++c)
                s.grid.push_back(g->TextMatrix(r, c));
        }
        s.grid.push_back("row " + std::to_string(g->Row()) + "/" + std::to_string(g->RowSel()));
    }
    for (QWidget* c : w.findChildren<QWidget*>())
        s.enabled.push_back(c->isEnabled());
    for (int y = 0; y < 625; y += 3) {
        for (int x = 0; x < 625; x += 3)
            s.pixels.push_back(w.pic_airfield->Pixel(x, y));
    }
    return s;
}

class DesktopTest : public MainWindowTest {
  protected:
    // A second load after a first that changed the view: section 2 of five, zoomed and panned.
    void Prelude(frm_main& w, ScriptedDialog& d, const std::string& first) {
        d.answers.push_back(first);
        QTest::mouseClick(w.cmd_Load, Qt::LeftButton);
        w.hscr_currsec->setValue(2);
        QTest::mouseClick(w.cmd_zoomout, Qt::LeftButton);
        QTest::mouseClick(w.cmd_l, Qt::LeftButton);
    }

    // The surface pixel of a world point in the view the window shows.
    QPointF PixelOf(float x, float y) {
        auto p = WorldToSurface(x, y, FrameOf(st(), 625, 625));
        return {p->x, p->y};
    }

    // A drag carrying the given URLs, as a file manager sends it: the list and the names as text.
    static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls(urls);
        QStringList names;
        for (const QUrl& url : urls)
            names << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        mime->setText(names.join('\n'));
        return mime;
    }
    QUrl FileUrl(const std::string& path) {
        return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
    }
    QPoint Centre(QWidget* w) { return w->mapTo(window.get(), w->rect().center()); }

    // The readout once a frame has passed: it keeps the display's pace.
    std::string Readout(frm_main& w) {
        QTest::qWait(40);
        return w.Label_readout->text().toStdString();
    }
};

// ---- Opening a file by name

TEST_F(DesktopTest, OpeningByNameIsTheOpenDialogsConfirmedChoice) {
    const std::string first = Path("first.3dz");
    WriteFile(first, Bytes(*SmallAirfield(5, 7)));
    WriteFile(Path("second.3dz"), Bytes(*SmallAirfield(3, 4)));
    std::vector<uint8_t> cut = Bytes(*SmallAirfield(2));
    cut.resize(cut.size() - 3);
    WriteFile(Path("cut.3dz"), cut);

    for (const std::string& path : {Path("second.3dz"), Path("cut.3dz"), Path("missing.3dz")}) {
        SCOPED_TRACE(path);
        // One window opens the file by name, another through the open dialog, each after a
        // first load that changed the view.
        auto d = std::make_unique<ScriptedDialog>();
        auto m = std::make_unique<ScriptedMessageBox>();
        ScriptedDialog& other_dialog = *d;
        ScriptedMessageBox& other_msgbox = *m;
        frm_main other(std::move(d), std::move(m));
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        Prelude(other, other_dialog, first);
        other_dialog.answers.push_back(path);
        QTest::mouseClick(other.cmd_Load, Qt::LeftButton);

        Prelude(*window, *dialog, first);
        window->OpenAirfield(path);

        EXPECT_EQ(other_msgbox.messages.size(), path == Path("second.3dz") ? 0u : 1u);
        EXPECT_TRUE(SeenIn(*window, *msgbox) == SeenIn(other, other_msgbox));
        // A refused file is not proposed; the first, loaded, one still is.
        EXPECT_EQ(window->cmdiag().FileName, path == Path("second.3dz") ? path : first);
        msgbox->messages.clear();
    }
}

TEST_F(DesktopTest, ARefusalByNameSaysWhatTheDialogsSays) {
    const std::string path = Path("missing.3dz");
    LoadPath(path);
    window->OpenAirfield(path);
    ASSERT_EQ(msgbox->messages.size(), 2u);
    EXPECT_EQ(msgbox->messages[0], msgbox->messages[1]);
    EXPECT_EQ(msgbox->messages[0].rfind("Could not load \"" + path + "\".\n\n", 0), 0u);
}

// ---- Dropped files

TEST_F(DesktopTest, ADroppedAirfieldLoadsWhereverItLands) {
    const std::string path = Load(*SmallAirfield(1), "one.3dz");
    WriteFile(Path("two.3DZ"), Bytes(*SmallAirfield(4)));
    // A name that is not UTF-8 arrives with its bytes as they are.
    const std::string odd = Path("odd-\xff\xfe.3dz");
    WriteFile(odd, Bytes(*SmallAirfield(2)));
    QUrl odd_url(QStringLiteral("file://") +
                 QString::fromLatin1(QByteArray(odd.c_str()).toPercentEncoding("/")));
    ASSERT_TRUE(odd_url.isLocalFile());

    struct Case {
        const char* where;
        QWidget* target;
        QUrl url;
        int sections;
    };
    frm_main& w = *window;
    for (const Case& c : {Case{"plan view", w.pic_airfield, FileUrl(Path("two.3DZ")), 4},
                          Case{"points grid", w.flx_points, odd_url, 2},
                          Case{"texture field", w.txt_texture, FileUrl(Path("two.3DZ")), 4},
                          Case{"a read-only box", w.txt_points, odd_url, 2},
                          Case{"a button", w.cmd_zoomin, FileUrl(Path("two.3DZ")), 4},
                          Case{"the window's empty area", w.Label_readout, odd_url, 2}}) {
        SCOPED_TRACE(c.where);
        const QString texture = w.txt_texture->text();
        // Shift proposes a move; the drop is a copy all the same: the file stays where it is.
        const DropResult r = DragAndDrop(window.get(), Centre(c.target), *Urls({c.url}),
                                         Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier);
        EXPECT_TRUE(r.entered);
        EXPECT_EQ(r.action, Qt::CopyAction);
        EXPECT_EQ(model().numsections, 1) << "the load waits until the drop is over";
        QCoreApplication::processEvents();
        EXPECT_EQ(model().numsections, c.sections);
        EXPECT_EQ(w.cmdiag().FileName, c.url == odd_url ? odd : Path("two.3DZ"));
        EXPECT_EQ(st().zoom, 3000);
        EXPECT_EQ(w.txt_texture->text(), "tex1")
            << "not the file's name: " << texture.toStdString();
        ASSERT_TRUE(msgbox->messages.empty()) << msgbox->messages.front();
        window->OpenAirfield(path);
    }
}

// A drop after an edit asks first, as "Load Airfield" does: Cancel keeps the edit and loads
// nothing, No loads the dropped file.
TEST_F(DesktopTest, ADropAfterAnEditAsksBeforeTheEditIsLost) {
    Load(*SmallAirfield(1), "one.3dz");
    WriteFile(Path("two.3dz"), Bytes(*SmallAirfield(4)));
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    ASSERT_EQ(model().sections[0].numpoints, 4);
    for (MessageBox::Answer answer : {MessageBox::Answer::Cancel, MessageBox::Answer::Discard}) {
        msgbox->questions.clear();
        msgbox->choices.push_back(answer);
        DragAndDrop(window.get(), Centre(window->pic_airfield), *Urls({FileUrl(Path("two.3dz"))}));
        QCoreApplication::processEvents();
        EXPECT_EQ(
            msgbox->questions,
            std::vector<std::string>{"Save the changes to the airfield before loading another?"});
        const bool loaded = answer == MessageBox::Answer::Discard;
        EXPECT_EQ(model().numsections, loaded ? 4 : 1);
        EXPECT_EQ(model().sections[0].numpoints, loaded ? 3 : 4);
    }
}

TEST_F(DesktopTest, AnythingElseIsRefusedAndTheTextureFieldStillTakesText) {
    Load(*SmallAirfield(1));
    WriteFile(Path("notes.txt"), {1, 2, 3});
    WriteFile(Path("b.3dz"), Bytes(*SmallAirfield(3)));
    frm_main& w = *window;
    const QPoint texture = Centre(w.txt_texture);
    const QPoint view = Centre(w.pic_airfield);

    struct Case {
        const char* what;
        std::function<std::unique_ptr<QMimeData>()> data;
        Qt::DropActions actions;
    };
    const Case refused[] = {
        {"another kind of file", [&] { return Urls({FileUrl(Path("notes.txt"))}); },
         Qt::CopyAction | Qt::MoveAction},
        {"two airfields",
         [&] {
             return Urls({FileUrl(Path("b.3dz")), FileUrl(Path("b.3dz"))});
         },
         Qt::CopyAction},
        {"a link to another machine",
         [&] { return Urls({QUrl(QStringLiteral("https://example.org/b.3dz"))}); }, Qt::CopyAction},
        {"a file on another host",
         [&] { return Urls({QUrl(QStringLiteral("file://elsewhere/tmp/b.3dz"))}); },
         Qt::CopyAction},
        {"a file that may only be moved", [&] { return Urls({FileUrl(Path("b.3dz"))}); },
         Qt::MoveAction},
    };
    for (const Case& c : refused) {
        for (QPoint at : {texture, view}) {
            SCOPED_TRACE(std::string(c.what) +
                         (at == texture ? " on the texture" : " on the view"));
            const DropResult r = DragAndDrop(window.get(), at, *c.data(), c.actions);
            EXPECT_FALSE(r.entered);
            EXPECT_EQ(r.action, Qt::IgnoreAction);
            QCoreApplication::processEvents();
            EXPECT_EQ(model().numsections, 1);
            EXPECT_EQ(w.txt_texture->text(), "tex1");
        }
    }

    // Ordinary text still drops into the texture field and renames the texture; the plan view
    // takes no text.
    QMimeData text;
    text.setText(QStringLiteral("concrete"));
    EXPECT_FALSE(DragAndDrop(window.get(), view, text).entered);
    const DropResult r = DragAndDrop(window.get(), texture, text);
    EXPECT_TRUE(r.entered);
    EXPECT_NE(r.action, Qt::IgnoreAction);
    EXPECT_NE(w.txt_texture->text().indexOf(QStringLiteral("concrete")), -1);
    EXPECT_EQ(QString::fromStdString(model().sections[0].texture), w.txt_texture->text());
}

// ---- The wheel

TEST_F(DesktopTest, AWheelNotchZoomsAboutTheCursor) {
    auto field = SmallAirfield(1, 2);
    // At zoom 3000 world (960, 480) lies on pixel (412, 262): 100 and 50 pixels from the
    // origin, which one notch in moves to 292 and 322, keeping it there exactly.
    field->sections[0].points[0] = PointRec{960, 480, 0, 0, 0};
    field->sections[0].points[1] = PointRec{-1200, -600, 0, 0, 0};
    Load(*field);
    DrawingSurface* view = window->pic_airfield;
    const QPointF cursor(412, 262);
    const WorldPoint before = SurfaceToWorld(412, 262, FrameOf(st(), 625, 625));
    ASSERT_EQ(before.x, 960);
    ASSERT_EQ(before.y, 480);

    EXPECT_TRUE(SendWheel(view, cursor, 120));
    EXPECT_EQ(st().zoom, 2500);
    EXPECT_EQ(st().xorigin, 292);
    EXPECT_EQ(st().yorigin, 322);
    const WorldPoint after = SurfaceToWorld(412, 262, FrameOf(st(), 625, 625));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    // Redrawn: the point under the cursor stays there, the other one moves out by 6/5.
    EXPECT_EQ(view->Pixel(412, 262 + 2), kBlue);
    // 292 - 1200 / 2500 * 312.5 and 322 + 600 / 2500 * 312.5: (142, 397).
    EXPECT_EQ(view->Pixel(142, 397 + 2), kRed);
    EXPECT_EQ(view->Pixel(187, 374 + 2), kPaleGreen);  // where the load drew it
    EXPECT_EQ(Readout(*window), "x 960  y 480   zoom 2500");

    // Towards the user is "Zoom -", about the same point: back where the load put it.
    EXPECT_TRUE(SendWheel(view, cursor, -120));
    EXPECT_EQ(st().zoom, 3000);
    EXPECT_EQ(st().xorigin, 312);
    EXPECT_EQ(st().yorigin, 312);
    // A desktop that inverts scrolling reports the same turn of the wheel the other way round.
    EXPECT_TRUE(SendWheel(view, cursor, 120, true));
    EXPECT_EQ(st().zoom, 2500);
    SendWheel(view, cursor, -120, true);
    EXPECT_EQ(st().zoom, 3000);
}

TEST_F(DesktopTest, FineWheelsActPerWholeNotchWithTheButtonsLimits) {
    Load(*SmallAirfield(1));
    DrawingSurface* view = window->pic_airfield;
    for (int i = 0; i < 3; ++i) {
        SendWheel(view, {312, 312}, 40);
        EXPECT_EQ(st().zoom, i < 2 ? 3000 : 2500) << i;
    }
    SendWheel(view, {312, 312}, 120 * 10);  // ten notches at once stop at 500
    EXPECT_EQ(st().zoom, 500);
    const EditorState at_limit = st();
    SendWheel(view, {100, 50}, 120);
    EXPECT_EQ(st().zoom, 500);
    EXPECT_EQ(st().xorigin, at_limit.xorigin);
    EXPECT_EQ(st().yorigin, at_limit.yorigin);
    for (int i = 0; i < 70; ++i)
        SendWheel(view, {600, 20}, -120);
    EXPECT_EQ(st().zoom, 32500);  // no step leaves the 16-bit range
}

TEST_F(DesktopTest, TheWheelDoesNothingWhileShowAllIsChecked) {
    Load(*SmallAirfield(2));
    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    ASSERT_TRUE(window->chk_allsec->isChecked());
    const EditorState before = st();
    EXPECT_FALSE(SendWheel(window->pic_airfield, {400, 150}, 120)) << "the surface took it";
    EXPECT_EQ(st().zoom, before.zoom);
    EXPECT_EQ(st().xorigin, before.xorigin);
    EXPECT_EQ(st().yorigin, before.yorigin);
}

// ---- Keys

TEST_F(DesktopTest, EnterAndF2OnAGridOpenTheCurrentRowsDialog) {
    auto field = SmallAirfield(1, 6);
    field->sections[0].elements[1] = ElementRec{5, 4, 3};
    field->sections[0].numelements = 2;
    Load(*field);
    frm_main& w = *window;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        QTest::mouseClick(w.flx_points->viewport(), Qt::LeftButton, {},
                          CellCentre(w.flx_points, 3, 1));
        std::string shown;
        ModalAnswer answer(AnyModal(), [&](QWidget* m) {
            auto* d = qobject_cast<frm_point*>(m);
            ASSERT_NE(d, nullptr);
            shown = d->txt_x->text().toStdString();
            d->txt_x->selectAll();
            QTest::keyClicks(d->txt_x, "77");
            QTest::keyClick(d->txt_x, Qt::Key_Return);
        });
        QTest::keyClick(w.flx_points, key);
        EXPECT_TRUE(answer.answered()) << key;
        EXPECT_EQ(shown, "200") << key;  // point 2 of the row clicked
        EXPECT_EQ(model().sections[0].points[2].x, 77.0f) << key;
        model().sections[0].points[2].x = 200;

        QTest::mouseClick(w.flx_elements->viewport(), Qt::LeftButton, {},
                          CellCentre(w.flx_elements, 2, 1));
        std::string corner;
        ModalAnswer element(AnyModal(), [&](QWidget* m) {
            auto* d = qobject_cast<frm_element*>(m);
            ASSERT_NE(d, nullptr);
            corner = d->txt_1->text().toStdString();
            QTest::keyClick(d->txt_1, Qt::Key_Escape);
        });
        QTest::keyClick(w.flx_elements, key);
        EXPECT_TRUE(element.answered()) << key;
        EXPECT_EQ(corner, "5") << key;
    }
}

TEST_F(DesktopTest, DeleteOnAGridAsksAsTheDeleteButtonDoes) {
    Load(*SmallAirfield(1, 6));
    frm_main& w = *window;
    QTest::mouseClick(w.flx_points->viewport(), Qt::LeftButton, {}, CellCentre(w.flx_points, 4, 1));
    msgbox->answers = {false, true};
    QTest::keyClick(w.flx_points, Qt::Key_Delete);
    EXPECT_EQ(model().sections[0].numpoints, 6);
    QTest::keyClick(w.flx_points, Qt::Key_Delete);
    EXPECT_EQ(model().sections[0].numpoints, 5);
    QTest::mouseClick(w.flx_elements->viewport(), Qt::LeftButton, {},
                      CellCentre(w.flx_elements, 2, 1));
    msgbox->answers = {true};
    QTest::keyClick(w.flx_elements, Qt::Key_Delete);
    EXPECT_EQ(model().sections[0].numelements, 1);
    EXPECT_EQ(msgbox->questions,
              (std::vector<std::string>{"Really delete point #3?", "Really delete point #3?",
                                        "Really delete element #1?"}));
}

TEST_F(DesktopTest, CtrlOOpensAndCtrlShiftSSavesAs) {
    const std::string path = Load(*SmallAirfield(1));
    QWidget* focus = window->flx_points;
    focus->setFocus();
    dialog->answers.push_back(std::nullopt);
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(Eventually([&] { return dialog->shown.size() == 2; }));
    EXPECT_EQ(dialog->shown.back().title, "Load Airfield");
    window->txt_texture->setFocus();
    const std::string out = Path("saved.3dz");
    dialog->answers.push_back(out);
    QTest::keyClick(window->txt_texture, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Eventually([&] { return dialog->shown.size() == 3; }));
    EXPECT_EQ(dialog->shown.back().title, "Save Airfield");
    EXPECT_EQ(FileBytes(out), FileBytes(path));
    EXPECT_EQ(window->txt_texture->text(), "tex1");  // no "S" typed
}

TEST_F(DesktopTest, PlusAndMinusZoomUnlessTheFocusIsInATextBox) {
    Load(*SmallAirfield(1));
    frm_main& w = *window;
    struct Case {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int16_t zoom;
    };
    const Case cases[] = {
        {w.cmd_c, Qt::Key_Plus, Qt::ShiftModifier, 2500},
        {w.flx_points, Qt::Key_Plus, Qt::KeypadModifier, 2000},
        {w.chk_points, Qt::Key_Minus, Qt::NoModifier, 2500},
        {w.hscr_currsec, Qt::Key_Minus, Qt::KeypadModifier, 3000},
        {w.txt_texture, Qt::Key_Minus, Qt::NoModifier, 3000},   // typed
        {w.txt_points, Qt::Key_Plus, Qt::ShiftModifier, 3000},  // a read-only box
        {w.cmd_c, Qt::Key_Minus, Qt::ControlModifier, 3000},
    };
    for (const Case& c : cases) {
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key, c.modifiers);
        EXPECT_EQ(st().zoom, c.zoom) << c.focus->objectName().toStdString();
    }
    EXPECT_EQ(w.txt_texture->text(), "tex1-");
    EXPECT_EQ(model().sections[0].texture, "tex1-");
    // Before any load the keys step the zoom as the buttons do.
    frm_main fresh(std::make_unique<ScriptedDialog>(), std::make_unique<ScriptedMessageBox>());
    fresh.show();
    fresh.cmd_c->setFocus();
    QTest::keyClick(fresh.cmd_c, Qt::Key_Plus);
    EXPECT_EQ(fresh.state.zoom, -500);
}

// ---- The cursor readout

TEST_F(DesktopTest, TheReadoutShowsTheWorldUnderTheCursorAsTheDragPlacesIt) {
    frm_main& w = *window;
    EXPECT_EQ(Readout(w), "zoom 0");
    auto field = SmallAirfield(1, 1);
    field->sections[0].points[0] = PointRec{960, 480, 0, 0, 0};
    Load(*field);
    EXPECT_EQ(Readout(w), "zoom 3000");
    DrawingSurface* view = w.pic_airfield;
    SendMouse(view, QEvent::MouseMove, {412, 262});
    EXPECT_EQ(Readout(w), "x 960  y 480   zoom 3000");
    SendMouse(view, QEvent::MouseMove, {312.5, 0});
    EXPECT_EQ(Readout(w), "x 4.8  y 2995.2   zoom 3000");
    // During a drag it shows where the point goes.
    SendMouse(view, QEvent::MouseButtonPress, {412, 262});
    SendMouse(view, QEvent::MouseMove, {100.25, 600});
    const PointRec& p = model().sections[0].points[0];
    EXPECT_EQ(Readout(w),
              "x " + FormatFloat(p.x).str() + "  y " + FormatFloat(p.y).str() + "   zoom 3000");
    EXPECT_EQ(Readout(w), "x -2032.8  y -2764.8   zoom 3000");
    SendMouse(view, QEvent::MouseButtonRelease, {100.25, 600});
    // A zoom from the buttons shows at once, with the position under the unmoved cursor.
    QTest::mouseClick(w.cmd_zoomout, Qt::LeftButton);
    EXPECT_EQ(Readout(w), "x -2371.6  y -3225.6   zoom 3500");
    // Outside the plan view, and while it is out of use, the zoom alone.
    // A burst of moves, faster than frames, ends on the last one.
    for (int i = 0; i <= 50; ++i)
        SendMouse(view, QEvent::MouseMove, {312.0 + i, 312});
    EXPECT_EQ(Readout(w), "x 560  y 0   zoom 3500");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(Readout(w), "zoom 3500");
    SendMouse(view, QEvent::MouseMove, {412, 262});
    QTest::mouseClick(w.chk_allsec, Qt::LeftButton);
    EXPECT_EQ(Readout(w), "zoom 3500");
}

TEST_F(DesktopTest, TheReadoutStandsClearOfEveryOtherControl) {
    frm_main& w = *window;
    QLabel* r = w.Label_readout;
    EXPECT_EQ(r->geometry(), TwipRect(9240, 1320, 5415, 255));
    EXPECT_TRUE(r->isVisible());
    const QRect at(r->mapTo(&w, QPoint()), r->size());
    EXPECT_GT(at.left(), w.fra_view->geometry().right());
    EXPECT_LT(at.bottom(), w.pic_airfield->geometry().top());
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c == r || c->isAncestorOf(r) || !c->isVisible() ||
            c->parentWidget() != r->parentWidget())
            continue;
        EXPECT_FALSE(QRect(c->mapTo(&w, QPoint()), c->size()).intersects(at))
            << c->objectName().toStdString();
    }
    // The longest texts fit.
    const QFontMetrics fm(r->font());
    EXPECT_LE(
        fm.horizontalAdvance(QStringLiteral("x -1.234568E+38  y -1.234568E+38   zoom -32768")),
        r->width());
}

// ---- A window that fits the screen

// Cut on one axis, the window is made larger on the other by the scroll bar's width (15 here),
// so that only one scroll bar shows.
TEST(FirstPlacement, CentresWhatFitsAndCutsWhatDoesNotToTheArea) {
    struct Case {
        const char* name;
        QSize size, frame;
        QRect available, place;
    };
    const Case cases[] = {
        {"fits", {986, 775}, {0, 0}, {0, 0, 1280, 1024}, {147, 124, 986, 775}},
        {"fits with its frame", {986, 775}, {4, 30}, {0, 0, 1280, 1024}, {145, 109, 986, 775}},
        {"an area off the origin",
         {986, 775},
         {0, 0},
         {1280, 40, 1920, 1040},
         {1747, 172, 986, 775}},
        {"display scale 2", {986, 775}, {0, 0}, {0, 0, 960, 540}, {0, 0, 960, 540}},
        {"too tall only", {986, 775}, {4, 30}, {100, 20, 1366, 738}, {280, 20, 1001, 708}},
        {"too wide only", {986, 775}, {0, 0}, {0, 0, 800, 1024}, {0, 117, 800, 790}},
        {"too tall, room for part of the scroll bar",
         {986, 775},
         {4, 30},
         {0, 0, 1000, 768},
         {0, 0, 996, 738}},
        {"a framed window on 1024 x 768",
         {986, 775},
         {2, 25},
         {0, 0, 1024, 768},
         {10, 0, 1001, 743}},
        {"exactly the area", {986, 775}, {0, 0}, {10, 10, 986, 775}, {10, 10, 986, 775}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstPlacement(c.size, c.frame, c.available, 15), c.place) << c.name;
    }
}

TEST_F(DesktopTest, AtTheDesignSizeTheWindowLooksAsWithoutAScrollArea) {
    frm_main& w = *window;
    const QRect available = w.screen()->availableGeometry();
    ASSERT_GE(available.width(), 1000) << "the tests run on an ordinary screen";
    // The window is the form's design size and the menu bar above it.
    const int bar = w.menuBar()->height();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(w.size(), QSize(986, 775 + bar));
    const QSize frame = w.frameGeometry().size() - w.size();
    EXPECT_EQ(w.frameGeometry().topLeft(),
              available.center() - QRect(QPoint(), w.size() + frame).center());
    EXPECT_FALSE(w.scr_form->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(w.scr_form->verticalScrollBar()->isVisible());
    // Every control stands where its design puts it in the window's client area, which starts
    // below the menu bar.
    const QPoint below(0, bar);
    EXPECT_EQ(w.cmd_Load->mapTo(&w, QPoint()), TwipRect(120, 120, 0, 0).topLeft() + below);
    EXPECT_EQ(w.pic_airfield->mapTo(&w, QPoint()), TwipRect(5280, 2040, 0, 0).topLeft() + below);
    EXPECT_EQ(w.Label5->mapTo(&w, QPoint()),
              TwipRect(120 + 120, 600 + 240, 0, 0).topLeft() + below);
    EXPECT_EQ(w.cmd_d->mapTo(&w, QPoint()),
              TwipRect(5280 + 1440, 120 + 960, 0, 0).topLeft() + below);
    EXPECT_EQ(w.childAt(TwipRect(5280, 2040, 0, 0).topLeft() + below + QPoint(10, 10)),
              w.pic_airfield);
    // The form shows the window's own background.
    EXPECT_EQ(w.scr_form->widget()->palette().color(QPalette::Window),
              w.palette().color(QPalette::Window));
}

TEST_F(DesktopTest, ASmallerWindowScrollsToEveryControl) {
    frm_main& w = *window;
    w.resize(640, 480);
    QCoreApplication::processEvents();
    QScrollBar* across = w.scr_form->horizontalScrollBar();
    QScrollBar* down = w.scr_form->verticalScrollBar();
    ASSERT_TRUE(across->isVisible());
    ASSERT_TRUE(down->isVisible());
    const QRect shown = w.scr_form->viewport()->rect();
    auto in_view = [&](QWidget* c, QPoint corner) {
        return shown.contains(c->mapTo(w.scr_form->viewport(), corner));
    };
    // Scrolled down and right, then down and left, the far corners come into view.
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    EXPECT_TRUE(in_view(w.pic_airfield, w.pic_airfield->rect().bottomRight()));
    EXPECT_FALSE(in_view(w.cmd_Load, QPoint()));
    across->setValue(0);
    EXPECT_TRUE(in_view(w.Label8, w.Label8->rect().bottomLeft()));
    EXPECT_TRUE(in_view(w.flx_elements, w.flx_elements->rect().bottomRight()));
    // The keyboard brings a control into view.
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    w.activateWindow();
    w.cmd_Save->setFocus();
    QTest::keyClick(w.cmd_Save, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.cmd_Load);
    EXPECT_TRUE(in_view(w.cmd_Load, QPoint()));
}

// Inside the scroll area the controls keep the order in which the design creates them.
TEST_F(DesktopTest, TheTabOrderIsTheDesignsOrder) {
    QStringList order;
    QWidget* at = window->cmd_Load;
    do {
        if (at->focusPolicy() & Qt::TabFocus) order << at->objectName();
        at = at->nextInFocusChain();
    } while (at != window->cmd_Load);
    EXPECT_EQ(order.join(' ').toStdString(),
              "cmd_Load cmd_Save txt_sections txt_currsec hscr_currsec txt_texture txt_points "
              "cmd_point_add "
              "cmd_point_delete flx_points chk_reorder txt_elements cmd_elem_add cmd_elem_delete "
              "flx_elements cmd_zoomin cmd_zoomout cmd_u cmd_l cmd_c cmd_r cmd_d chk_textures "
              "chk_allsec chk_points chk_seldbl");
}

}  // namespace
}  // namespace ostrane
