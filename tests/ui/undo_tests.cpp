// Undo and redo in the real window, through the keyboard: what one step is, the section and the
// row an undo shows, and when the keys are out of use.
#include <QAction>

#include "model/numbers.h"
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

// An airfield whose map values the point dialog carries back exactly, so that its OK without
// editing changes nothing.
std::unique_ptr<Airfield> ExactAirfield(int sections, int points) {
    auto f = SmallAirfield(sections, points);
    for (int s = 0; s < sections; ++s) {
        for (int k = 0; k < points; ++k)
            f->sections[s].points[k].u = MapFraction(127);
    }
    return f;
}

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
    Load(*ExactAirfield(1, 6));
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
