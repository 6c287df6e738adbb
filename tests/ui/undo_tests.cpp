// Undo and redo in the real window, through the keyboard: what one step is, the section and the
// row an undo shows, and when the keys are out of use.
#include <QAction>
#include <functional>
#include <random>

#include "tests/support/airfield_testing.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frm_element.h"
#include "ui/frm_point.h"

namespace ostrane {
namespace {

using namespace test;

// The surface pixel of the world origin after a load.
const QPointF kOrigin(312, 312);

class UndoTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Activate();
    }
    // Window shortcuts and focus changes reach the active window only. A window manager gives
    // the main window back its activation when a dialog closes; the offscreen platform does not.
    void Activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Keys as a person types them, to whichever control has the focus.
    void Type(QKeySequence keys) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : window.get(), keys);
    }
    void Undo() { Type(QKeySequence(Qt::CTRL | Qt::Key_Z)); }
    void RedoShiftZ() { Type(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); }
    void RedoY() { Type(QKeySequence(Qt::CTRL | Qt::Key_Y)); }

    std::vector<uint8_t> SavedBytes(const char* name) {
        Save(Path(name));
        EXPECT_TRUE(msgbox->messages.empty());
        return FileBytes(Path(name));
    }
    std::size_t Steps() const { return window->history().UndoCount(); }
    std::size_t Redos() const { return window->history().RedoCount(); }
};

TEST_F(UndoTest, DragThenCtrlZGivesBackTheLoadedBytesAndBothRedoKeysDoItAgain) {
    const std::string path = Load(*SmallAirfield(2, 6));
    Press(kOrigin);  // point 0
    for (int m = 1; m <= 20; ++m)
        Move(QPointF(312 + 4 * m, 312 - 5 * m));
    Release(QPointF(392, 212));
    EXPECT_EQ(Steps(), 1u);  // twenty moves, one step
    const auto dragged = SavedBytes("dragged.3dz");
    ASSERT_NE(dragged, FileBytes(path));

    QTest::mouseClick(window->flx_points->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_points, 4, 1));
    ASSERT_EQ(window->flx_points->Row(), 4);
    Undo();
    EXPECT_EQ(SavedBytes("undone.3dz"), FileBytes(path));
    EXPECT_EQ(window->flx_points->Row(), 1);  // the dragged point's row again
    EXPECT_EQ(window->flx_points->RowSel(), 1);
    EXPECT_EQ(window->flx_points->TextMatrix(1, 1), "0");
    EXPECT_EQ(window->pic_airfield->Pixel(312, 312 + 2), kBlue);  // redrawn at its place

    RedoShiftZ();
    EXPECT_EQ(SavedBytes("redone.3dz"), dragged);
    Undo();
    RedoY();
    EXPECT_EQ(SavedBytes("redone-y.3dz"), dragged);
    Undo();
    Undo();  // nothing more to undo
    EXPECT_EQ(SavedBytes("first.3dz"), FileBytes(path));
}

TEST_F(UndoTest, UndoingAnEditOfAnotherSectionShowsThatSectionFirst) {
    Load(*SmallAirfield(3, 6));
    const auto loaded = Bytes(model());
    window->hscr_currsec->setValue(2);
    window->flx_points->SetRow(3);
    window->flx_points->SetRowSel(3);
    msgbox->answers.push_back(true);
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);  // point 2 of section 2
    ASSERT_EQ(model().sections[1].numpoints, 5);

    window->hscr_currsec->setValue(1);
    window->flx_points->SetRow(1);
    window->flx_points->SetRowSel(1);
    Undo();
    EXPECT_EQ(window->hscr_currsec->value(), 2);
    EXPECT_EQ(window->txt_currsec->text(), " 2");
    EXPECT_EQ(st().currsec, 1);
    EXPECT_EQ(window->txt_texture->text(), "tex2");
    EXPECT_EQ(window->txt_points->text(), "6");
    EXPECT_EQ(window->flx_points->Row(), 3);  // the deleted point is back, selected
    EXPECT_EQ(window->flx_points->TextMatrix(3, 1), "1200");
    EXPECT_EQ(Bytes(model()), loaded);

    window->hscr_currsec->setValue(3);
    RedoY();
    EXPECT_EQ(window->hscr_currsec->value(), 2);
    EXPECT_EQ(window->txt_points->text(), "5");
    EXPECT_EQ(window->flx_points->Row(), 3);  // now the point that followed it
    EXPECT_EQ(window->flx_points->TextMatrix(3, 1), "1300");
}

TEST_F(UndoTest, OneStepPerUserAction) {
    Load(*SmallAirfield(1, 6));  // u 0.5 shows as 127, a value the box cannot carry back
    const auto loaded = Bytes(model());

    // No step: a click beside every point, a press on a point without a move, a dialog
    // confirmed as it was filled, a cancelled dialog, a deletion answered No.
    Press(QPointF(600, 600));
    Move(QPointF(500, 500));
    Release(QPointF(500, 500));
    Press(kOrigin);
    Release(kOrigin);
    for (auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        ModalAnswer point(Named("frm_point"), [key](QWidget* d) { QTest::keyClick(d, key); });
        DoubleClick(window->flx_points, 2);
        EXPECT_TRUE(point.answered());
        ModalAnswer elem(Named("frm_element"), [key](QWidget* d) { QTest::keyClick(d, key); });
        DoubleClick(window->flx_elements, 1);
        EXPECT_TRUE(elem.answered());
    }
    window->flx_points->SetRowSel(2);
    msgbox->answers.push_back(false);
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(Bytes(model()), loaded);

    // One step each: an addition, a deletion, a dialog that changed its point, a run of typing
    // ended by leaving the field, and one ended by another edit.
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    EXPECT_EQ(Steps(), 1u);
    window->flx_points->SetRowSel(2);
    msgbox->answers.push_back(true);
    QTest::mouseClick(window->cmd_point_delete, Qt::LeftButton);
    EXPECT_EQ(Steps(), 2u);
    ModalAnswer point(Named("frm_point"), [](QWidget* m) {
        auto* d = qobject_cast<frm_point*>(m);
        d->txt_x->selectAll();
        QTest::keyClicks(d->txt_x, "55");
        QTest::keyClick(d, Qt::Key_Return);
    });
    DoubleClick(window->flx_points, 1);
    EXPECT_TRUE(point.answered());
    EXPECT_EQ(Steps(), 3u);
    Activate();
    window->txt_texture->setFocus();
    window->txt_texture->end(false);
    QTest::keyClicks(window->txt_texture, "ab");
    QTest::mouseClick(window->flx_points->viewport(), Qt::LeftButton, {},
                      CellCentre(window->flx_points, 2, 1));
    EXPECT_EQ(Steps(), 4u);
    window->txt_texture->setFocus();
    QTest::keyClicks(window->txt_texture, "c");
    QTest::mouseClick(window->cmd_elem_add, Qt::LeftButton);
    EXPECT_EQ(Steps(), 6u);
    EXPECT_EQ(model().sections[0].texture, "tex1abc");

    // Each undo takes back one action, the latest first.
    window->flx_points->setFocus();
    Undo();
    EXPECT_EQ(model().sections[0].numelements, 2);
    EXPECT_EQ(model().sections[0].texture, "tex1abc");
    Undo();
    EXPECT_EQ(window->txt_texture->text(), "tex1ab");
    Undo();
    EXPECT_EQ(window->txt_texture->text(), "tex1");
    Undo();
    EXPECT_EQ(window->flx_points->TextMatrix(1, 1), "0");
    EXPECT_EQ(window->flx_points->Row(), 1);
    Undo();
    EXPECT_EQ(window->txt_points->text(), "7");
    Undo();
    EXPECT_EQ(Bytes(model()), loaded);
    EXPECT_EQ(Redos(), 6u);
}

TEST_F(UndoTest, ARefusedAdditionMakesNoStep) {
    Load(*SmallAirfield(1, 256));
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    EXPECT_EQ(msgbox->messages, std::vector<std::string>{"Maximum number of points already used."});
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(UndoTest, CtrlZInTheTextureFieldIsTheWindowsUndo) {
    Load(*SmallAirfield(2));
    QLineEdit* box = window->txt_texture;
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, "XY");
    ASSERT_EQ(QApplication::focusWidget(), box);
    Undo();  // ends the run of typing and takes it back whole
    EXPECT_EQ(model().sections[0].texture, "tex1");
    EXPECT_EQ(box->text(), "tex1");
    EXPECT_EQ(Redos(), 1u);
    RedoShiftZ();
    EXPECT_EQ(box->text(), "tex1XY");
    EXPECT_EQ(model().sections[0].texture, "tex1XY");
    // The selector's write-back of the other section's name is no edit.
    window->hscr_currsec->setValue(2);
    window->hscr_currsec->setValue(1);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(Redos(), 0u);
}

TEST_F(UndoTest, TypingOnInAnotherSectionIsAStepOfItsOwn) {
    Load(*SmallAirfield(2));
    QLineEdit* box = window->txt_texture;
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, "X");
    window->hscr_currsec->setValue(2);  // the field keeps the focus
    ASSERT_EQ(QApplication::focusWidget(), box);
    box->end(false);
    QTest::keyClicks(box, "Y");
    window->flx_points->setFocus();
    EXPECT_EQ(Steps(), 2u);
    Undo();
    EXPECT_EQ(model().sections[1].texture, "tex2");
    EXPECT_EQ(model().sections[0].texture, "tex1X");
    Undo();
    EXPECT_EQ(window->hscr_currsec->value(), 1);
    EXPECT_EQ(model().sections[0].texture, "tex1");
}

TEST_F(UndoTest, OutOfUseWhileShowAllIsCheckedOrNothingIsLoaded) {
    Undo();
    RedoY();
    EXPECT_EQ(Bytes(model()), Bytes(Airfield{}));
    Load(*SmallAirfield(2));
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    Undo();
    EXPECT_EQ(model().sections[0].numpoints, 4);
    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    Undo();
    EXPECT_EQ(model().sections[0].numpoints, 3);
    QTest::mouseClick(window->chk_allsec, Qt::LeftButton);
    RedoShiftZ();
    EXPECT_EQ(model().sections[0].numpoints, 3);
}

TEST_F(UndoTest, ANewEditDropsTheRedoStepsAndALoadClearsTheHistory) {
    Load(*SmallAirfield(1));
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    QTest::mouseClick(window->cmd_elem_add, Qt::LeftButton);
    Undo();
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);
    RedoY();
    EXPECT_EQ(model().sections[0].numelements, 1);  // the undone addition is gone for good
    EXPECT_EQ(model().sections[0].numpoints, 5);

    msgbox->choices.push_back(MessageBox::Answer::Discard);
    const std::string second = Load(*SmallAirfield(2), "second.3dz");
    Undo();
    EXPECT_EQ(Bytes(model()), FileBytes(second));
}

TEST_F(UndoTest, UndoDuringADragEndsTheDrag) {
    Load(*SmallAirfield(1));
    const auto loaded = Bytes(model());
    Press(kOrigin);
    Move(QPointF(400, 400));
    Undo();
    EXPECT_EQ(Bytes(model()), loaded);
    EXPECT_EQ(st().dragpt, -1);
    Move(QPointF(450, 450));  // the button is still held: nothing moves
    Release(QPointF(450, 450));
    EXPECT_EQ(Bytes(model()), loaded);
    EXPECT_EQ(Redos(), 1u);
}

// An edit made while the mouse button is still held on a dragged point ends the drag first:
// the moves made so far, if any, are one step, the edit is another, and the moves that follow
// move nothing. Undoing every step gives back the loaded bytes, and the question on closing is
// asked exactly while the airfield differs from the file last written.
TEST_F(UndoTest, AnEditDuringAHeldDragEndsTheDragFirst) {
    struct Case {
        const char* what;
        std::function<void()> before_press;  // where the focus is when the drag starts
        std::function<void()> edit;
        std::size_t steps;  // of the edit itself
        bool saved;
    };
    const Case cases[] = {
        {"Space on a focused \"Add Point\"", [this] { window->cmd_point_add->setFocus(); },
         [this] { QTest::keyClick(window->cmd_point_add, Qt::Key_Space); }, 1, false},
        {"Space on a focused \"Add Element\"", [this] { window->cmd_elem_add->setFocus(); },
         [this] { QTest::keyClick(window->cmd_elem_add, Qt::Key_Space); }, 1, false},
        {"a letter typed into the texture field, then Tab",
         [this] {
             window->txt_texture->setFocus();
             window->txt_texture->end(false);
         },
         [this] {
             QTest::keyClicks(window->txt_texture, "x");
             QTest::keyClick(window->txt_texture, Qt::Key_Tab);
         },
         1, false},
        {"Delete on the points list, answered Yes", [this] { window->flx_points->setFocus(); },
         [this] {
             msgbox->answers.push_back(true);
             QTest::keyClick(window->flx_points, Qt::Key_Delete);
         },
         1, false},
        {"Ctrl+Shift+S", [this] { window->flx_points->setFocus(); },
         [this] {
             dialog->answers.push_back(Path("saved.3dz"));
             Type(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
             EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->answers.empty(); }, 2000));
         },
         0, true},
    };
    for (const Case& c : cases) {
        for (bool moved_first : {false, true}) {
            SCOPED_TRACE(c.what +
                         std::string(moved_first ? ", after a move" : ", before any move"));
            SetUp();  // a window of its own
            const std::string path = Load(*SmallAirfield(1, 6));
            const auto loaded = FileBytes(path);
            const std::size_t steps = c.steps + (moved_first ? 1 : 0);
            c.before_press();
            Press(kOrigin);  // point 0
            if (moved_first) Move(QPointF(330, 300));
            c.edit();
            const auto edited = Bytes(model());
            Move(QPointF(372, 352));
            Move(QPointF(380, 360));
            Release(QPointF(380, 360));
            EXPECT_EQ(st().dragpt, -1);
            EXPECT_EQ(Bytes(model()), edited) << "a move after the edit";
            EXPECT_EQ(Steps(), steps);
            const auto written = c.saved ? FileBytes(Path("saved.3dz")) : loaded;
            EXPECT_EQ(window->history().AtSaved(), Bytes(model()) == written);

            for (std::size_t k = 0; k < steps; ++k)
                Undo();
            EXPECT_EQ(Steps(), 0u);
            EXPECT_EQ(Bytes(model()), loaded);
            EXPECT_EQ(window->history().AtSaved(), loaded == written);
            for (std::size_t k = 0; k < steps; ++k)
                RedoY();
            EXPECT_EQ(Bytes(model()), edited);
            if (edited != written) {
                const std::size_t asked = msgbox->questions.size();
                msgbox->choices.push_back(MessageBox::Answer::Cancel);
                EXPECT_FALSE(window->close());
                ASSERT_EQ(msgbox->questions.size(), asked + 1);
                EXPECT_EQ(msgbox->questions.back(),
                          "Save the changes to the airfield before closing?");
            }
        }
    }
}

// Seeded runs of what a person can do with the mouse and the keys, drags held across edits,
// undos, redos and saves included, against what must hold whatever the order: while no step
// is open, the airfield counts as unchanged only when its bytes are those last written, and
// every change belongs to a step, so that undoing them all gives back the loaded bytes and
// redoing them the bytes reached.
TEST_F(UndoTest, RandomOperationsKeepEveryChangeInOneStep) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        SetUp();
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const std::string path = Load(*SmallAirfield(2, 6));
        const auto loaded = FileBytes(path);
        auto written = loaded;
        bool held = false;
        int saves = 0;
        for (int op = 0; op < 250; ++op) {
            const SectionRec& sec = model().sections[st().currsec];
            switch (pick(11)) {
                case 0:
                case 1: {  // a press on a point, as a person aims at its marker
                    if (sec.numpoints == 0) break;
                    const PointRec& p = sec.points[pick(sec.numpoints)];
                    Press(QPointF(312 + p.x * 312.5 / 3000, 312 - p.y * 312.5 / 3000));
                    held = true;
                    break;
                }
                case 2:
                case 3:
                    if (held) Move(QPointF(pick(625), pick(625)));
                    break;
                case 4:
                    if (held) Release(QPointF(pick(625), pick(625)));
                    held = false;
                    break;
                case 5: {
                    QPushButton* add = pick(2) ? window->cmd_point_add : window->cmd_elem_add;
                    add->setFocus();
                    QTest::keyClick(add, Qt::Key_Space);
                    break;
                }
                case 6:
                    if (QApplication::focusWidget() != window->txt_texture)
                        window->txt_texture->setFocus();
                    QTest::keyClicks(window->txt_texture, QString(QChar('a' + pick(26))));
                    break;
                case 7:
                    Type(QKeySequence(Qt::Key_Tab));
                    break;
                case 8:
                    Undo();
                    break;
                case 9:
                    RedoY();
                    break;
                default:
                    if (pick(4) == 0) {
                        const std::string out = Path("saved.3dz");
                        dialog->answers.push_back(out);
                        Type(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
                        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->answers.empty(); }));
                        written = FileBytes(out);
                        ++saves;
                    }
                    break;
            }
            if (!window->history().IsOpen() && window->history().AtSaved()) {
                ASSERT_EQ(Bytes(model()), written) << "unchanged, yet not as written, at " << op;
            }
        }
        EXPECT_GT(saves, 0);
        if (held) Release(kOrigin);
        const auto reached = Bytes(model());
        const Airfield reached_model = model();
        window->flx_points->setFocus();
        const std::size_t done = Steps();
        while (Steps() > 0)
            Undo();
        EXPECT_EQ(Bytes(model()), loaded);
        while (Steps() < done)
            RedoY();
        EXPECT_EQ(Bytes(model()), reached);
        EXPECT_EQ(test::InUseDifference(model(), reached_model), "");
    }
}

TEST_F(UndoTest, TheKeysFollowThePlatformAndAddTheUsualOnes) {
    auto* undo = window->findChild<QAction*>(QStringLiteral("act_undo"));
    auto* redo = window->findChild<QAction*>(QStringLiteral("act_redo"));
    ASSERT_TRUE(undo && redo);
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Undo))
        EXPECT_TRUE(undo->shortcuts().contains(k)) << k.toString().toStdString();
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
        EXPECT_TRUE(redo->shortcuts().contains(k)) << k.toString().toStdString();
    EXPECT_TRUE(undo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Z"))));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
    for (const QKeySequence& k : undo->shortcuts())
        EXPECT_FALSE(redo->shortcuts().contains(k)) << k.toString().toStdString();
}

}  // namespace
}  // namespace ostrane
