// The recent files: every file loaded or saved goes to the head of a list of ten kept in the
// user's configuration folder (here a throwaway one), a menu filled from it opens them again
// after the unsaved-changes question, a file that cannot be loaded leaves it, and the file
// dialogs start in the newest one's folder.
#include <QAction>
#include <QMenu>

#include "tests/support/throwaway_home.h"
#include "tests/ui/ui_fixture.h"
#include "ui/recent_files.h"

namespace ostrane {
namespace {

using namespace test;
using Answer = MessageBox::Answer;

class RecentFilesTest : public MainWindowTest {
  protected:
    void SetUp() override {
        home = std::make_unique<ThrowawayHome>();
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        window.reset();
        home.reset();
    }

    // The menu's item texts as shown, "-" for a separator and "(off)" after a disabled item.
    QStringList MenuTexts() {
        menu.clear();
        window->FillRecentMenu(&menu);
        QStringList texts;
        for (QAction* a : menu.actions()) {
            texts << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + (a->isEnabled() ? "" : " (off)"));
        }
        return texts;
    }
    QAction* MenuItem(int index) {
        menu.clear();
        window->FillRecentMenu(&menu);
        return menu.actions().value(index);
    }
    std::string Write(const char* name, int sections = 1) {
        const std::string path = Path(name);
        WriteFile(path, Bytes(*SmallAirfield(sections)));
        return path;
    }

    std::unique_ptr<ThrowawayHome> home;
    QMenu menu;
};

TEST_F(RecentFilesTest, LoadsAndSavesGoFirstEachFileOnceAndTheTenNewestStay) {
    EXPECT_EQ(MenuTexts(), (QStringList{"No Recent Files (off)", "-", "Clear Recent (off)"}));
    for (int i = 1; i <= 11; ++i) {
        LoadPath(Write(("f" + std::to_string(i) + ".3dz").c_str()));
    }
    EXPECT_EQ(MenuTexts(), (QStringList{"&1 f11.3dz", "&2 f10.3dz", "&3 f9.3dz", "&4 f8.3dz",
                                        "&5 f7.3dz", "&6 f6.3dz", "&7 f5.3dz", "&8 f4.3dz",
                                        "&9 f3.3dz", "1&0 f2.3dz", "-", "Clear Recent"}));
    // Loading one again, and saving under a new name, bring each to the head once.
    LoadPath(Path("f5.3dz"));
    Save(Path("saved & kept.3dz"));
    const QStringList texts = MenuTexts();
    EXPECT_EQ(texts.mid(0, 4),
              (QStringList{"&1 saved && kept.3dz", "&2 f5.3dz", "&3 f11.3dz", "&4 f10.3dz"}));
    EXPECT_EQ(texts.size(), 12);
    EXPECT_FALSE(texts.contains("&9 f2.3dz") || texts.contains("1&0 f2.3dz"));
    EXPECT_EQ(MenuItem(0)->toolTip().toStdString(), Path("saved & kept.3dz"));

    // Kept in the configuration folder a moment later, once the load or save is on the
    // screen, for the next window too.
    const auto ini = home->Folder("XDG_CONFIG_HOME") / "Ostrane" / "Ostrane.ini";
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(ini); }, 2000));
    frm_main second(std::make_unique<ScriptedDialog>(), std::make_unique<ScriptedMessageBox>());
    const std::vector<std::string> seen = second.recent().Entries();
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), Path("saved & kept.3dz"));
    EXPECT_EQ(seen.back(), Path("f3.3dz"));
}

TEST_F(RecentFilesTest, ARefusedLoadOrAFailedSaveIsNotRemembered) {
    LoadPath(Write("good.3dz"));
    LoadPath(Path("missing.3dz"));
    ASSERT_EQ(msgbox->messages.size(), 1u);
    Save(Path("no/such/folder/x.3dz"));
    ASSERT_EQ(msgbox->messages.size(), 2u);
    EXPECT_EQ(window->recent().Entries(), std::vector<std::string>{Path("good.3dz")});
}

TEST_F(RecentFilesTest, ChoosingAFileLoadsItAfterTheUnsavedChangesQuestion) {
    const std::string first = Write("first.3dz", 1);
    const std::string second = Write("second.3dz", 3);
    LoadPath(second);
    LoadPath(first);
    QTest::mouseClick(window->cmd_point_add, Qt::LeftButton);

    // Cancel keeps the edited airfield.
    msgbox->choices.push_back(Answer::Cancel);
    MenuItem(1)->trigger();  // second.3dz
    EXPECT_EQ(msgbox->questions.size(), 1u);
    EXPECT_EQ(model().numsections, 1);
    EXPECT_EQ(model().sections[0].numpoints, 4);

    msgbox->choices.push_back(Answer::Discard);
    MenuItem(1)->trigger();
    EXPECT_EQ(msgbox->questions.size(), 2u);
    EXPECT_EQ(Bytes(model()), FileBytes(second));
    EXPECT_EQ(window->txt_sections->text(), "3");
    EXPECT_EQ(window->recent().Entries(), (std::vector<std::string>{second, first}));
    EXPECT_TRUE(dialog->shown.size() == 2u);  // the menu shows no dialog
}

TEST_F(RecentFilesTest, AFileGoneOrRefusedShowsTheLoadsMessageAndLeavesTheList) {
    const std::string gone = Write("gone.3dz");
    const std::string broken = Write("broken.3dz");
    const std::string kept = Write("kept.3dz");
    LoadPath(gone);
    LoadPath(broken);
    LoadPath(kept);
    std::filesystem::remove(gone);
    WriteFile(broken, {1, 0, 0});
    const auto shown = Bytes(model());

    MenuItem(2)->trigger();  // gone.3dz
    ASSERT_EQ(msgbox->messages.size(), 1u);
    EXPECT_EQ(msgbox->messages[0].rfind("Could not load \"" + gone + "\".", 0), 0u);
    MenuItem(1)->trigger();  // broken.3dz
    ASSERT_EQ(msgbox->messages.size(), 2u);
    EXPECT_EQ(msgbox->messages[1].rfind("Could not load \"" + broken + "\".", 0), 0u);
    EXPECT_EQ(Bytes(model()), shown);
    EXPECT_EQ(window->recent().Entries(), std::vector<std::string>{kept});
}

TEST_F(RecentFilesTest, ClearRecentEmptiesTheList) {
    LoadPath(Write("a.3dz"));
    LoadPath(Write("b.3dz"));
    QAction* clear = MenuItem(3);
    ASSERT_EQ(clear->text(), "Clear Recent");
    clear->trigger();
    EXPECT_TRUE(window->recent().Entries().empty());
    EXPECT_EQ(MenuTexts(), (QStringList{"No Recent Files (off)", "-", "Clear Recent (off)"}));
}

TEST_F(RecentFilesTest, TheDialogsOfANewWindowStartInTheNewestFilesFolder) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("older")) && QDir().mkpath(dir.filePath("newer")));
    LoadPath(Write("older/a.3dz"));
    Save(Path("newer/b.3dz"));
    window->recent().Flush();
    frm_main second(std::make_unique<ScriptedDialog>(), std::make_unique<ScriptedMessageBox>());
    EXPECT_EQ(second.cmdiag().InitDir, Path("newer"));
    EXPECT_TRUE(second.cmdiag().FileName.empty());  // no file is proposed, only its folder
    // With nothing remembered, the dialogs start where the toolkit chooses.
    window->recent().Clear();
    window->recent().Flush();
    frm_main third(std::make_unique<ScriptedDialog>(), std::make_unique<ScriptedMessageBox>());
    EXPECT_TRUE(third.cmdiag().InitDir.empty());
}

TEST_F(RecentFilesTest, TwoFilesOfTheSameNameShowTheirFolders) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("x")) && QDir().mkpath(dir.filePath("y")));
    LoadPath(Write("x/field.3dz"));
    LoadPath(Write("y/field.3dz"));
    LoadPath(Write("other.3dz"));
    EXPECT_EQ(MenuTexts().mid(0, 3),
              (QStringList{"&1 other.3dz", QString::fromStdString("&2 " + Path("y/field.3dz")),
                           QString::fromStdString("&3 " + Path("x/field.3dz"))}));
}

}  // namespace
}  // namespace ostrane
