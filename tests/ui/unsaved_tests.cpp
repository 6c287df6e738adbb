// The question before unsaved changes are lost: on closing the window and before loading
// another airfield, asked only while the airfield differs from what was last loaded or saved.
#include <QDir>
#include <functional>

#include "tests/ui/ui_fixture.h"

namespace ostrane {
namespace {

using namespace test;
using Answer = MessageBox::Answer;

constexpr const char* kOnClose = "Save the changes to the airfield before closing?";
constexpr const char* kOnLoad = "Save the changes to the airfield before loading another?";

class UnsavedTest : public MainWindowTest {
  protected:
    void AddPoint() { QTest::mouseClick(window->cmd_point_add, Qt::LeftButton); }
    void Undo() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    }
    void Redo() { QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Y)); }
    std::size_t DialogsShown() const { return dialog->shown.size(); }
};

TEST_F(UnsavedTest, CloseAfterAnEditAsksAndEachAnswerDoesWhatItSays) {
    const std::string path = Load(*SmallAirfield(2));
    const auto loaded = FileBytes(path);
    AddPoint();
    const auto edited = Bytes(model());

    // Cancel keeps the window and the edit; nothing is saved.
    msgbox->choices.push_back(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(msgbox->questions, std::vector<std::string>{kOnClose});
    EXPECT_EQ(DialogsShown(), 1u);
    EXPECT_EQ(Bytes(model()), edited);
    EXPECT_EQ(FileBytes(path), loaded);

    // Discard closes without saving.
    msgbox->choices.push_back(Answer::Discard);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(DialogsShown(), 1u);
    EXPECT_EQ(msgbox->questions.size(), 2u);
    EXPECT_EQ(FileBytes(path), loaded);
}

// Save writes the airfield back to the file it was loaded from, with no dialog, and the window
// closes once the file is written.
TEST_F(UnsavedTest, SaveWritesInPlaceAndClosesOnceTheFileIsWritten) {
    const std::string path = Load(*SmallAirfield(1));
    AddPoint();
    msgbox->choices.push_back(Answer::Save);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(DialogsShown(), 1u);  // the load's
    EXPECT_EQ(FileBytes(path), Bytes(model()));
    EXPECT_EQ(model().sections[0].numpoints, 4);
}

// A save that fails, or a dialog that is cancelled, keeps the window and the airfield.
TEST_F(UnsavedTest, SaveThatDoesNotWriteKeepsTheWindow) {
    // Loaded from a folder that is then taken away: the save in place fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    const std::string path = Load(*SmallAirfield(1), "gone/field.3dz");
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
    AddPoint();
    const auto edited = Bytes(model());
    msgbox->choices.push_back(Answer::Save);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(msgbox->messages.size(), 1u);
    EXPECT_NE(msgbox->messages[0].find("gone/field.3dz"), std::string::npos);
    EXPECT_EQ(DialogsShown(), 1u);
    EXPECT_EQ(Bytes(model()), edited);
    EXPECT_TRUE(window->isWindowModified());
}

// After a refused load there is no file to save to: Save asks where as Save As does, and the
// window closes only once the file is written.
TEST_F(UnsavedTest, SaveAfterARefusedLoadAsksWhere) {
    const std::string path = Load(*SmallAirfield(1));
    const auto loaded = FileBytes(path);
    AddPoint();
    const auto edited = Bytes(model());
    const std::string broken = Path("broken.3dz");
    WriteFile(broken, {9, 0, 0, 0});  // nine sections announced, none there
    msgbox->choices.push_back(Answer::Discard);
    LoadPath(broken);
    ASSERT_EQ(msgbox->messages.size(), 1u);  // refused
    EXPECT_EQ(Bytes(model()), edited);       // the airfield on screen stays

    // Cancelled, the window stays.
    msgbox->choices.push_back(Answer::Save);
    dialog->answers.push_back(std::nullopt);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(DialogsShown(), 3u);
    EXPECT_EQ(dialog->shown.back().kind, "save");
    // A save that fails reports it and keeps the window.
    msgbox->choices.push_back(Answer::Save);
    dialog->answers.push_back(Path("no/such/folder/x.3dz"));
    EXPECT_FALSE(window->close());
    ASSERT_EQ(msgbox->messages.size(), 2u);
    EXPECT_NE(msgbox->messages[1].find("no/such/folder"), std::string::npos);
    // One that writes closes it; neither the loaded nor the refused file was touched.
    msgbox->choices.push_back(Answer::Save);
    dialog->answers.push_back(Path("kept.3dz"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(FileBytes(Path("kept.3dz")), edited);
    EXPECT_EQ(FileBytes(path), loaded);
    EXPECT_EQ(FileBytes(broken), (std::vector<uint8_t>{9, 0, 0, 0}));
}

TEST_F(UnsavedTest, AnUnchangedAirfieldClosesWithoutAQuestion) {
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"nothing loaded", [] {}},
        {"loaded, looked at other sections",
         [this] {
             Load(*SmallAirfield(3));
             window->hscr_currsec->setValue(3);  // each name is written back into the field
             window->hscr_currsec->setValue(1);
             QTest::mouseClick(window->cmd_zoomin, Qt::LeftButton);
         }},
        {"an edit taken back",
         [this] {
             Load(*SmallAirfield(1));
             AddPoint();
             Undo();
         }},
        {"an edit saved",
         [this] {
             Load(*SmallAirfield(1));
             AddPoint();
             Save(Path("saved.3dz"));
         }},
        {"a run of typing saved while the field has the focus",
         [this] {
             Load(*SmallAirfield(1));
             window->txt_texture->setFocus();
             QTest::keyClicks(window->txt_texture, "x");
             Save(Path("typed.3dz"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a window of its own
        c.use();
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(msgbox->questions.empty());
    }
}

// Letters typed into the texture field are a change while the field still has the focus:
// closing and Ctrl+O end the run of typing before they ask.
TEST_F(UnsavedTest, TypingStillInTheTextureFieldIsAChange) {
    struct Case {
        const char* question;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {kOnClose, [this] { EXPECT_FALSE(window->close()); }},
        {kOnLoad,
         [this] {
             QTest::keyClick(window->txt_texture, Qt::Key_O, Qt::ControlModifier);
             EXPECT_TRUE(QTest::qWaitFor([this] { return !msgbox->questions.empty(); }, 2000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        SetUp();  // a window of its own
        Load(*SmallAirfield(1));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->txt_texture->setFocus();
        QTest::keyClicks(window->txt_texture, "x");
        ASSERT_EQ(QApplication::focusWidget(), window->txt_texture);
        msgbox->choices.push_back(Answer::Cancel);
        c.leave();
        EXPECT_EQ(msgbox->questions, std::vector<std::string>{c.question});
        EXPECT_EQ(model().sections[0].texture, "tex1x");
    }
}

TEST_F(UnsavedTest, UndoingPastTheSaveIsAChangeAndRedoingBackIsNone) {
    Load(*SmallAirfield(1));
    AddPoint();
    Save(Path("saved.3dz"));
    Undo();
    msgbox->choices.push_back(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(msgbox->questions.size(), 1u);
    Redo();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(msgbox->questions.size(), 1u);
}

TEST_F(UnsavedTest, LoadingAnotherAsksFirstWhileChanged) {
    const std::string first = Load(*SmallAirfield(2));
    AddPoint();
    const auto edited = Bytes(model());
    const std::string second = Path("second.3dz");
    WriteFile(second, Bytes(*SmallAirfield(3)));

    // Cancel stops the load before its dialog.
    msgbox->choices.push_back(Answer::Cancel);
    QTest::mouseClick(window->cmd_Load, Qt::LeftButton);
    EXPECT_EQ(msgbox->questions, std::vector<std::string>{kOnLoad});
    EXPECT_EQ(DialogsShown(), 1u);
    EXPECT_EQ(Bytes(model()), edited);

    // Save writes the airfield back to its file with no dialog, then the open dialog comes.
    msgbox->choices.push_back(Answer::Save);
    dialog->answers.push_back(second);
    QTest::mouseClick(window->cmd_Load, Qt::LeftButton);
    ASSERT_EQ(DialogsShown(), 2u);
    EXPECT_EQ(dialog->shown[1].kind, "open");
    EXPECT_EQ(FileBytes(first), edited);
    EXPECT_EQ(Bytes(model()), FileBytes(second));

    // Unchanged after the load: no question. Then Discard goes on without saving.
    LoadPath(first);
    EXPECT_EQ(msgbox->questions.size(), 2u);
    AddPoint();
    msgbox->choices.push_back(Answer::Discard);
    LoadPath(second);
    EXPECT_EQ(msgbox->questions.size(), 3u);
    EXPECT_EQ(dialog->shown.back().kind, "open");
    EXPECT_EQ(Bytes(model()), FileBytes(second));
    EXPECT_EQ(FileBytes(first), edited);
    EXPECT_EQ(DialogsShown(), 4u);
}

}  // namespace
}  // namespace ostrane
