// The recovery copy in the window: written within 2 s of an edit with the bytes a save writes,
// gone after a save, a Discard or a clean close, kept by an end without the close question,
// one per window, and offered to the next window, which recovers it as a changed airfield of
// its file. Every copy goes to a throwaway data folder.
#include <QElapsedTimer>

#include "model/recovery_copy.h"
#include "tests/support/throwaway_home.h"
#include "tests/ui/ui_fixture.h"
#include "ui/recovery.h"

namespace ostrane {
namespace {

using namespace test;
using Answer = MessageBox::Answer;
namespace fs = std::filesystem;

constexpr const char* kOnClose = "Save the changes to the airfield before closing?";

// A message box that also answers the recovery question, from `picks` (0 Recover, 1 Discard,
// 2 Later).
class RecoveryMessageBox : public ScriptedMessageBox {
  public:
    std::deque<int> picks;
    std::vector<std::string> offers;
    int AskChoice(const std::string& text, const std::vector<std::string>& buttons) override {
        offers.push_back(text);
        EXPECT_EQ(buttons, (std::vector<std::string>{"Recover", "Discard", "Later"}));
        if (picks.empty()) {
            ADD_FAILURE() << "an unexpected offer: " << text;
            return 2;
        }
        const int pick = picks.front();
        picks.pop_front();
        return pick;
    }
};

struct Editor {
    ScriptedDialog* dialog;
    RecoveryMessageBox* msgbox;
    std::unique_ptr<frm_main> window;
};

class RecoveryTest : public ::testing::Test {
  protected:
    Editor Open() {
        auto d = std::make_unique<ScriptedDialog>();
        auto m = std::make_unique<RecoveryMessageBox>();
        Editor e{d.get(), m.get(), nullptr};
        e.window = std::make_unique<frm_main>(std::move(d), std::move(m));
        e.window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(e.window.get()));
        return e;
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string Write(const char* name, const Airfield& field) {
        const std::string path = Path(name);
        WriteFile(path, Bytes(field));
        return path;
    }
    static void Load(Editor& e, const std::string& path) {
        e.dialog->answers.push_back(path);
        QTest::mouseClick(e.window->cmd_Load, Qt::LeftButton);
    }
    static void AddPoint(Editor& e) { QTest::mouseClick(e.window->cmd_point_add, Qt::LeftButton); }

    std::vector<fs::path> Copies() const {
        std::vector<fs::path> found;
        const fs::path folder = home.Folder("XDG_DATA_HOME") / "Ostrane" / "recovery";
        if (!fs::exists(folder)) return found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".recovery") found.push_back(entry.path());
        }
        return found;
    }
    // Waits up to 2 s for the window's copy, as the editor promises it.
    static bool CopyWithin2s(const Editor& e, const std::vector<uint8_t>& bytes) {
        return QTest::qWaitFor(
            [&] {
                const std::string path = e.window->recovery().CopyPath();
                if (path.empty() || !fs::exists(path)) return false;
                const auto read = ReadRecoveryFile(path);
                return std::holds_alternative<RecoveryCopy>(read) &&
                       std::get<RecoveryCopy>(read).bytes == bytes;
            },
            2000);
    }
    static RecoveryCopy Read(const std::string& path) {
        auto read = ReadRecoveryFile(path);
        EXPECT_TRUE(std::holds_alternative<RecoveryCopy>(read)) << path;
        return std::holds_alternative<RecoveryCopy>(read) ? std::get<RecoveryCopy>(read)
                                                          : RecoveryCopy{};
    }

    ThrowawayHome home;
    QTemporaryDir dir;
};

TEST_F(RecoveryTest, AnEditIsCopiedWithin2sAsASaveWritesItAndASaveRemovesTheCopy) {
    Editor e = Open();
    const std::string path = Write("field.3dz", *SmallAirfield(2));
    Load(e, path);
    EXPECT_TRUE(Copies().empty());
    AddPoint(e);
    // What a save writes, taken from the save itself, to another file.
    e.dialog->answers.push_back(Path("saved.3dz"));
    const auto model_before = Bytes(e.window->airfield);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(CopyWithin2s(e, model_before));
    const RecoveryCopy copy = Read(e.window->recovery().CopyPath());
    EXPECT_EQ(copy.file, path);
    EXPECT_EQ(FileBytes(path), Bytes(*SmallAirfield(2)));  // the original is untouched

    QTest::mouseClick(e.window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(FileBytes(Path("saved.3dz")), copy.bytes);
    EXPECT_TRUE(Copies().empty());
    // Nothing unsaved: no copy comes back.
    QTest::qWait(RecoveryKeeper::kDelayMs + 200);
    EXPECT_TRUE(Copies().empty());
}

TEST_F(RecoveryTest, ADragIsCopiedOnceReleasedAndUndoingBackToTheFileRemovesTheCopy) {
    Editor e = Open();
    Load(e, Write("field.3dz", *SmallAirfield(1)));
    frm_main& w = *e.window;
    // Point 0 of section 1 lies at world (0, 0), the surface's centre after a load.
    const QPointF centre(w.state.xorigin, w.state.yorigin);
    SendMouse(w.pic_airfield, QEvent::MouseButtonPress, centre);
    SendMouse(w.pic_airfield, QEvent::MouseMove, centre + QPointF(30, 0));
    ASSERT_NE(w.airfield.sections[0].points[0].x, 0.0f);
    EXPECT_TRUE(w.recovery().Due());
    // While the button is held, the copy waits: writing it would hold up the drag.
    QTest::qWait(RecoveryKeeper::kDelayMs * 3 / 2);
    EXPECT_EQ(w.recovery().Writes(), 0);
    EXPECT_TRUE(w.recovery().Due());
    SendMouse(w.pic_airfield, QEvent::MouseMove, centre + QPointF(60, 0));
    SendMouse(w.pic_airfield, QEvent::MouseButtonRelease, centre + QPointF(60, 0));
    ASSERT_TRUE(CopyWithin2s(e, Bytes(w.airfield)));
    EXPECT_EQ(w.recovery().Writes(), 1);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_Z));
    ASSERT_EQ(w.airfield.sections[0].points[0].x, 0.0f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Copies().empty(); }, 2000));
}

TEST_F(RecoveryTest, ADiscardOrACleanCloseLeavesNoCopy) {
    {
        Editor e = Open();
        Load(e, Write("a.3dz", *SmallAirfield(1)));
        AddPoint(e);
        ASSERT_TRUE(CopyWithin2s(e, Bytes(e.window->airfield)));
        e.msgbox->choices.push_back(Answer::Discard);
        EXPECT_TRUE(e.window->close());
        EXPECT_EQ(e.msgbox->questions, std::vector<std::string>{kOnClose});
        EXPECT_TRUE(Copies().empty());
    }
    EXPECT_TRUE(Copies().empty());
    {
        // An edit, closed before its copy was due, and undone first: nothing to keep.
        Editor e = Open();
        Load(e, Write("b.3dz", *SmallAirfield(1)));
        AddPoint(e);
        e.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e.window.get()));
        QTest::keySequence(e.window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        EXPECT_TRUE(e.window->close());
    }
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(fs::is_empty(home.Folder("XDG_DATA_HOME") / "Ostrane" / "recovery"));
}

TEST_F(RecoveryTest, TwoWindowsKeepTwoCopiesAndNeitherIsOfferedWhileTheyRun) {
    Editor a = Open();
    Editor b = Open();
    Load(a, Write("a.3dz", *SmallAirfield(1)));
    Load(b, Write("b.3dz", *SmallAirfield(2)));
    AddPoint(a);
    AddPoint(b);
    ASSERT_TRUE(CopyWithin2s(a, Bytes(a.window->airfield)));
    ASSERT_TRUE(CopyWithin2s(b, Bytes(b.window->airfield)));
    EXPECT_NE(a.window->recovery().CopyPath(), b.window->recovery().CopyPath());
    EXPECT_EQ(Copies().size(), 2u);
    EXPECT_EQ(Read(a.window->recovery().CopyPath()).file, Path("a.3dz"));
    EXPECT_EQ(Read(b.window->recovery().CopyPath()).file, Path("b.3dz"));
    EXPECT_TRUE(RecoveryKeeper::FindOrphans().empty());

    // A third window offers nothing of theirs.
    Editor c = Open();
    c.window->OfferRecovery();
    EXPECT_TRUE(c.msgbox->offers.empty());
}

TEST_F(RecoveryTest, AWindowGoneWithoutTheCloseQuestionIsRecoveredAsAChangedAirfieldOfItsFile) {
    const std::string path = Write("field.3dz", *SmallAirfield(2));
    std::vector<uint8_t> edited;
    {
        Editor e = Open();
        Load(e, path);
        AddPoint(e);
        edited = Bytes(e.window->airfield);
        // The window goes at once, before its copy was due, as when the program is told to quit.
    }
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(Read(Copies()[0].string()).bytes, edited);

    Editor next = Open();
    next.msgbox->picks.push_back(0);  // Recover
    next.window->OfferRecovery();
    EXPECT_EQ(next.msgbox->offers,
              std::vector<std::string>{
                  "Ostrane closed before the changes to field.3dz were saved. Recover them?"});
    EXPECT_EQ(Bytes(next.window->airfield), edited);
    EXPECT_EQ(next.window->txt_sections->text(), "2");
    EXPECT_EQ(next.window->txt_points->text(), "4");
    EXPECT_EQ(FileBytes(path), Bytes(*SmallAirfield(2)));  // untouched until a save
    // The copy is now the new window's own.
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_EQ(next.window->recovery().CopyPath(), Copies()[0].string());

    // Changed: closing asks, and Save writes the file it belongs to, in place.
    next.msgbox->choices.push_back(Answer::Save);
    EXPECT_TRUE(next.window->close());
    EXPECT_EQ(next.msgbox->questions, std::vector<std::string>{kOnClose});
    EXPECT_TRUE(next.dialog->shown.empty());
    EXPECT_EQ(FileBytes(path), edited);
    EXPECT_TRUE(Copies().empty());
}

// Hand-made copies, as an editor that ended would leave them: one of an airfield without a
// file, one damaged, one whose bytes are no airfield.
TEST_F(RecoveryTest, LaterKeepsACopyDiscardRemovesItAndADamagedOneGoesWithAMessage) {
    const fs::path folder = home.Folder("XDG_DATA_HOME") / "Ostrane" / "recovery";
    fs::create_directories(folder);
    const auto field = SmallAirfield(1);
    ASSERT_FALSE(WriteRecoveryFile((folder / "unsaved.recovery").string(), {"", Bytes(*field)}));
    std::ofstream(folder / "damaged.recovery") << "Ostrane recovery copy 1\n99\n/x";
    ASSERT_FALSE(WriteRecoveryFile((folder / "short.recovery").string(), {"/x.3dz", {7, 0}}));

    {
        Editor e = Open();
        e.msgbox->picks.push_back(2);  // Later
        e.window->OfferRecovery();
        EXPECT_EQ(e.msgbox->offers,
                  std::vector<std::string>{"Ostrane closed before the changes to an unsaved "
                                           "airfield were saved. Recover them?"});
        ASSERT_EQ(e.msgbox->messages.size(), 2u);
        for (const std::string& m : e.msgbox->messages) {
            EXPECT_NE(m.find("could not be read and has been discarded"), std::string::npos) << m;
        }
        EXPECT_EQ(e.window->airfield.numsections, 0);  // nothing loaded
    }
    EXPECT_EQ(Copies(), std::vector<fs::path>{folder / "unsaved.recovery"});
    {
        Editor e = Open();
        e.msgbox->picks.push_back(1);  // Discard
        e.window->OfferRecovery();
        EXPECT_EQ(e.msgbox->offers.size(), 1u);
    }
    EXPECT_TRUE(Copies().empty());
}

}  // namespace
}  // namespace ostrane
