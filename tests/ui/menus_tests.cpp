// The menu bar and the commands behind it: the caption that names the file, Save in place,
// the menus' items, keys and enabled states, the section and pan keys, the tool tips, and the
// Help menu's windows.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <QTextStream>
#include <QWindow>

#include "tests/ui/ui_fixture.h"

namespace ostrane {
namespace {

using namespace test;
using Answer = MessageBox::Answer;

class MenusTest : public MainWindowTest {
  protected:
    // Keys pressed where the focus is, in the active window, as a person presses them.
    void Keys(QKeySequence keys, QWidget* focus = nullptr) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (focus) focus->setFocus();
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keySequence(to, keys);
    }
    // The caption as the window system shows it.
    std::string Caption() const { return window->windowHandle()->title().toStdString(); }
    QAction* Action(const char* name) const {
        auto* a = window->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    QMenu* Menu(const char* name) const {
        auto* m = window->findChild<QMenu*>(QLatin1String(name));
        EXPECT_NE(m, nullptr) << name;
        return m;
    }
    void AddPoint() { QTest::mouseClick(window->cmd_point_add, Qt::LeftButton); }
};

constexpr const char* kDash = "\u2013";

std::string Titled(const std::string& name) {
    return name + " " + kDash + " Ostrane";
}

// ---- The caption

TEST_F(MenusTest, TheCaptionNamesTheFileAndShowsUnsavedChanges) {
    EXPECT_EQ(Caption(), "Ostrane");
    const std::string path = Load(*SmallAirfield(2), "runway.3dz");
    EXPECT_EQ(Caption(), Titled("runway.3dz"));
    EXPECT_EQ(window->windowFilePath().toStdString(), path);

    AddPoint();
    EXPECT_EQ(Caption(), Titled("runway.3dz*"));
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Caption(), Titled("runway.3dz"));  // back at what was loaded
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(Caption(), Titled("runway.3dz*"));

    // Saved under another name, the caption names that file.
    Save(Path("apron.3dz"));
    EXPECT_EQ(Caption(), Titled("apron.3dz"));

    // The first letter typed into the texture name is a change, before the field is left.
    window->txt_texture->setFocus();
    QTest::keyClicks(window->txt_texture, "x");
    EXPECT_EQ(Caption(), Titled("apron.3dz*"));
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Caption(), Titled("apron.3dz"));

    // A press on a point that moves nothing is no change; a drag is one from its first move.
    // Point 1 of tex1 lies at (100, -50): at zoom 3000 on 625 pixels, surface (322.4, 317.2).
    const QPointF at(322.4, 317.2);
    Press(at);
    ASSERT_EQ(st().dragpt, 1);
    EXPECT_EQ(Caption(), Titled("apron.3dz"));
    Release(at);
    EXPECT_EQ(Caption(), Titled("apron.3dz"));
    Press(at);
    Move(at + QPointF(30, 0));
    EXPECT_EQ(Caption(), Titled("apron.3dz*"));
    Release(at + QPointF(30, 0));
    EXPECT_EQ(Caption(), Titled("apron.3dz*"));
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Caption(), Titled("apron.3dz"));

    // A refused load leaves the airfield and the caption of the file it came from.
    WriteFile(Path("broken.3dz"), {9, 0, 0, 0});
    LoadPath(Path("broken.3dz"));
    ASSERT_EQ(msgbox->messages.size(), 1u);
    EXPECT_EQ(Caption(), Titled("apron.3dz"));
    // The message boxes keep the application's title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Ostrane");
}

TEST_F(MenusTest, AFileNameWithTheModifiedMarkInItIsShownAsItIs) {
    Load(*SmallAirfield(1), "a[*]b.3dz");
    EXPECT_EQ(Caption(), Titled("a[*]b.3dz"));
    AddPoint();
    EXPECT_EQ(Caption(), Titled("a[*]b.3dz*"));
}

// ---- Save in place

TEST_F(MenusTest, CtrlSWritesToTheLoadedFileWithNoDialog) {
    const std::string path = Load(*SmallAirfield(2));
    AddPoint();
    const auto edited = Bytes(model());
    ASSERT_NE(FileBytes(path), edited);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S), window->flx_points);
    EXPECT_EQ(dialog->shown.size(), 1u);  // the load's alone
    EXPECT_TRUE(msgbox->messages.empty());
    EXPECT_EQ(FileBytes(path), edited);
    EXPECT_FALSE(window->isWindowModified());

    // File > Save through the menus, with the keyboard, does the same.
    AddPoint();
    const auto again = Bytes(model());
    Keys(QKeySequence(Qt::ALT | Qt::Key_F));
    QMenu* file = Menu("mnu_file");
    ASSERT_TRUE(file->isVisible());
    QTest::keyClick(file, Qt::Key_S);
    EXPECT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(FileBytes(path), again);
    // After a save under another name, Save writes there.
    Save(Path("other.3dz"));
    AddPoint();
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(dialog->shown.size(), 2u);
    EXPECT_EQ(FileBytes(Path("other.3dz")), Bytes(model()));
    EXPECT_EQ(FileBytes(path), again);
}

TEST_F(MenusTest, CtrlSWithNoFileYetShowsTheSaveDialog) {
    dialog->answers.push_back(Path("new.3dz"));
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].kind, "save");
    EXPECT_EQ(dialog->shown[0].title, "Save Airfield");
    EXPECT_EQ(FileBytes(Path("new.3dz")), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(Caption(), Titled("new.3dz"));
    // From then on it has a file.
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(dialog->shown.size(), 1u);
}

TEST_F(MenusTest, CtrlSAfterARefusedLoadShowsTheSaveDialog) {
    const std::string path = Load(*SmallAirfield(1));
    const auto loaded = FileBytes(path);
    const std::string broken = Path("broken.3dz");
    WriteFile(broken, {9, 0, 0, 0});
    LoadPath(broken);
    ASSERT_EQ(msgbox->messages.size(), 1u);
    dialog->answers.push_back(std::nullopt);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(dialog->shown.size(), 3u);
    EXPECT_EQ(dialog->shown[2].kind, "save");
    EXPECT_EQ(FileBytes(path), loaded);
    EXPECT_EQ(FileBytes(broken), (std::vector<uint8_t>{9, 0, 0, 0}));
    // The next good load gives Save its file again.
    LoadPath(path);
    AddPoint();
    Keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(dialog->shown.size(), 4u);
    EXPECT_EQ(FileBytes(path), Bytes(model()));
}

TEST_F(MenusTest, CtrlQAsksBeforeUnsavedChangesAreLost) {
    Load(*SmallAirfield(1));
    AddPoint();
    msgbox->choices.push_back(Answer::Cancel);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(msgbox->questions,
              std::vector<std::string>{"Save the changes to the airfield before closing?"});
    msgbox->choices.push_back(Answer::Discard);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(window->isVisible());
}

// ---- The menus

TEST_F(MenusTest, TheMenusHoldTheCommandsWithTheirKeys) {
    struct Item {
        const char* text;
        const char* keys;  // as the menu shows them
    };
    struct Case {
        const char* menu;
        const char* title;
        std::vector<Item> items;  // "-" a separator
    };
    const Case cases[] = {
        {"mnu_file",
         "&File",
         {{"&Open...", "Ctrl+O"},
          {"Open &Recent", ""},
          {"-", ""},
          {"&Save", "Ctrl+S"},
          {"Save &As...", "Ctrl+Shift+S"},
          {"-", ""},
          {"&Quit", "Ctrl+Q"}}},
        {"mnu_edit",
         "&Edit",
         {{"&Undo", "Ctrl+Z"},
          {"&Redo", "Ctrl+Shift+Z"},
          {"-", ""},
          {"Cu&t", "Ctrl+X"},
          {"&Copy", "Ctrl+C"},
          {"&Paste", "Ctrl+V"},
          {"-", ""},
          {"Select &All", "Ctrl+A"},
          {"Select &None", "Esc"},
          {"Select &Partners", ""},
          {"-", ""},
          {"&Transform Selection...", "Ctrl+T"},
          {"&Weld Points", "Ctrl+J"}}},
        {"mnu_view",
         "&View",
         {{"Zoom &In", "+"},
          {"Zoom &Out", "-"},
          {"-", ""},
          {"Show All?", ""},
          {"Show Points?", ""},
          {"Large Plan &View", ""},
          {"-", ""},
          {"Snap to &Grid", ""},
          {"Snap to Poin&ts", ""},
          {"Show G&rid", ""},
          {"-", ""},
          {"&Previous Section", "Ctrl+PgUp"},
          {"&Next Section", "Ctrl+PgDown"},
          {"-", ""},
          {"Pan &Up", "Ctrl+Up"},
          {"Pan &Left", "Ctrl+Left"},
          {"Pan &Right", "Ctrl+Right"},
          {"Pan &Down", "Ctrl+Down"},
          {"&Centre", "Ctrl+Home"},
          {"-", ""},
          {"Zoom to &Fit", "F"},
          {"Zoom to &Selection", "Shift+F"},
          {"-", ""},
          {"Sho&w Problems", ""},
          {"Pro&blems", "F8"},
          {"Previous Probl&em", "Shift+F8"},
          {"-", ""},
          {"Show &Heights", ""},
          {"Show Slopes", ""}}},
        {"mnu_help", "&Help", {{"&Keyboard Shortcuts", "F1"}, {"&About Ostrane", ""}}},
    };
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles.join('|').toStdString(), "&File|&Edit|&View|&Help");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        QMenu* menu = Menu(c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title().toStdString(), c.title);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(c.items.size()));
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            QAction* a = actions[static_cast<qsizetype>(k)];
            if (std::string(c.items[k].text) == "-") {
                EXPECT_TRUE(a->isSeparator()) << k;
                continue;
            }
            EXPECT_EQ(a->text().toStdString(), c.items[k].text);
            EXPECT_EQ(a->shortcut().toString(QKeySequence::NativeText).toStdString(),
                      c.items[k].keys)
                << c.items[k].text;
        }
    }
    EXPECT_TRUE(Action("act_allsec")->isCheckable());
    EXPECT_TRUE(Action("act_points")->isCheckable());
    // The submenu that the recent files go into.
    EXPECT_EQ(Menu("mnu_file_recent")->menuAction(), Menu("mnu_file")->actions()[1]);
}

TEST_F(MenusTest, MenuItemsAreOutOfUseExactlyWhenTheirControlsAre) {
    Load(*SmallAirfield(3));
    frm_main& w = *window;
    const char* view[] = {"act_zoomin", "act_zoomout", "act_u", "act_l",
                          "act_r",      "act_d",       "act_c", "act_points"};
    auto expect = [&](bool editing, bool previous, bool next) {
        EXPECT_EQ(Action("act_undo")->isEnabled(), editing);
        EXPECT_EQ(Action("act_redo")->isEnabled(), editing);
        EXPECT_EQ(Action("act_section_previous")->isEnabled(), previous);
        EXPECT_EQ(Action("act_section_next")->isEnabled(), next);
        EXPECT_EQ(w.hscr_currsec->isEnabled(), editing);
        for (const char* name : view)
            EXPECT_TRUE(Action(name)->isEnabled()) << name;
        for (const char* name : {"act_open", "act_save", "act_save_as", "act_quit", "act_allsec"})
            EXPECT_TRUE(Action(name)->isEnabled()) << name;
    };
    expect(true, false, true);
    QTest::mouseClick(w.chk_allsec, Qt::LeftButton);
    ASSERT_TRUE(w.chk_allsec->isChecked());
    EXPECT_TRUE(Action("act_allsec")->isChecked());
    expect(false, false, false);
    // The menu item unchecks the box, and editing comes back.
    Menu("mnu_view")->actions()[3]->trigger();
    EXPECT_FALSE(w.chk_allsec->isChecked());
    EXPECT_TRUE(w.pic_airfield->isEnabled());
    expect(true, false, true);
    // "Show Points?" from the menu unchecks its box as a click would.
    Action("act_points")->trigger();
    EXPECT_FALSE(w.chk_points->isChecked());
    // At the last section only Previous is in use.
    w.hscr_currsec->setValue(3);
    expect(true, true, false);
    // The buttons of the commands follow their actions.
    Action("act_zoomin")->setEnabled(false);
    EXPECT_FALSE(w.cmd_zoomin->isEnabled());
    Action("act_zoomin")->setEnabled(true);
    EXPECT_TRUE(w.cmd_zoomin->isEnabled());
}

TEST_F(MenusTest, BeforeAnyLoadTheSectionCommandsAreOutOfUse) {
    EXPECT_FALSE(Action("act_section_previous")->isEnabled());
    EXPECT_FALSE(Action("act_section_next")->isEnabled());
    Load(*SmallAirfield(0));  // an airfield without sections
    EXPECT_FALSE(Action("act_section_next")->isEnabled());
}

// ---- Section and pan keys

TEST_F(MenusTest, CtrlPageDownAndUpChangeTheSection) {
    Load(*SmallAirfield(3));
    frm_main& w = *window;
    const QKeySequence next(Qt::CTRL | Qt::Key_PageDown), previous(Qt::CTRL | Qt::Key_PageUp);
    Keys(next, w.flx_points);
    EXPECT_EQ(st().currsec, 1);
    EXPECT_EQ(w.txt_currsec->text(), " 2");
    EXPECT_EQ(w.txt_texture->text(), "tex2");
    Keys(next, w.txt_texture);
    EXPECT_EQ(st().currsec, 2);
    Keys(next);  // at the last section
    EXPECT_EQ(st().currsec, 2);
    Keys(previous);
    EXPECT_EQ(st().currsec, 1);
    // While "Show All?" is checked the selector, and so the keys, are out of use.
    QTest::mouseClick(w.chk_allsec, Qt::LeftButton);
    Keys(next, w.cmd_c);
    Keys(previous);
    EXPECT_EQ(st().currsec, 1);
    EXPECT_EQ(w.txt_currsec->text(), " 2");
    QTest::mouseClick(w.chk_allsec, Qt::LeftButton);
    // The scroll bar is reached with Tab from the box before it, and its arrow keys move it.
    w.txt_currsec->setFocus();
    QTest::keyClick(w.txt_currsec, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.hscr_currsec);
    QTest::keyClick(w.hscr_currsec, Qt::Key_Right);
    EXPECT_EQ(st().currsec, 2);
    QTest::keyClick(w.hscr_currsec, Qt::Key_Left);
    QTest::keyClick(w.hscr_currsec, Qt::Key_Left);
    EXPECT_EQ(st().currsec, 0);
    QTest::keyClick(w.hscr_currsec, Qt::Key_End);
    EXPECT_EQ(st().currsec, 2);
    QTest::keyClick(w.hscr_currsec, Qt::Key_PageUp);
    EXPECT_EQ(st().currsec, 1);
    QTest::keyClick(w.hscr_currsec, Qt::Key_PageDown);
    EXPECT_EQ(st().currsec, 2);
}

TEST_F(MenusTest, CtrlArrowsPanAsTheButtonsAndCtrlHomeCentres) {
    Load(*SmallAirfield(1));
    // A load centres the origin: 625 / 2 = 312.5, to the even 312.
    ASSERT_EQ(st().xorigin, 312);
    ASSERT_EQ(st().yorigin, 312);
    struct Case {
        Qt::Key key;
        int16_t xorigin, yorigin;
    };
    const Case cases[] = {
        {Qt::Key_Left, 337, 312},   // as "L": the picture moves right
        {Qt::Key_Left, 362, 312},   //
        {Qt::Key_Up, 362, 337},     // as "U"
        {Qt::Key_Right, 337, 337},  // as "R"
        {Qt::Key_Down, 337, 312},   // as "D"
        {Qt::Key_Down, 337, 287},   //
        {Qt::Key_Home, 312, 312},   // as "C"
    };
    for (const Case& c : cases) {
        Keys(QKeySequence(Qt::CTRL | c.key), window->flx_points);
        EXPECT_EQ(st().xorigin, c.xorigin) << c.key;
        EXPECT_EQ(st().yorigin, c.yorigin) << c.key;
    }
    // In the texture name the keys move the text cursor by words, as in any text box.
    window->txt_texture->setFocus();
    window->txt_texture->setCursorPosition(4);
    Keys(QKeySequence(Qt::CTRL | Qt::Key_Left), window->txt_texture);
    EXPECT_EQ(window->txt_texture->cursorPosition(), 0);
    EXPECT_EQ(st().xorigin, 312);
}

TEST_F(MenusTest, EveryButtonWithAKeyNamesItInItsToolTip) {
    frm_main& w = *window;
    struct Case {
        QWidget* control;
        const char* tip;
    };
    const Case cases[] = {
        {w.cmd_Load, "Load an airfield file (Ctrl+O)"},
        {w.cmd_Save, "Save the airfield under a name you choose (Ctrl+Shift+S)"},
        {w.cmd_zoomin, "Zoom in (+)"},
        {w.cmd_zoomout, "Zoom out (-)"},
        {w.cmd_u, "Pan up (Ctrl+Up)"},
        {w.cmd_l, "Pan left (Ctrl+Left)"},
        {w.cmd_r, "Pan right (Ctrl+Right)"},
        {w.cmd_d, "Pan down (Ctrl+Down)"},
        {w.cmd_c, "Centre the view (Ctrl+Home)"},
        // The boxes have no key: their tool tips stay as designed.
        {w.chk_allsec, "Show all sections at once? (disables editing)"},
        {w.chk_points, "Display the points on the screen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->toolTip().toStdString(), c.tip)
            << c.control->objectName().toStdString();
}

// ---- Help

// The rows of the table under the heading "### Keys" of the README.
std::vector<std::pair<std::string, std::string>> ReadmeKeys() {
    QFile file(QStringLiteral(OSTRANE_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    std::vector<std::pair<std::string, std::string>> rows;
    bool in_keys = false;
    int row = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("#"))) {
            in_keys = line == QLatin1String("### Keys");
            continue;
        }
        if (!in_keys || !line.startsWith('|')) continue;
        if (row++ < 2) continue;  // the header and its rule
        const QStringList cells = line.split('|');
        if (cells.size() != 4) {
            ADD_FAILURE() << "a row of the README's keys without two cells: " << line.toStdString();
            continue;
        }
        rows.emplace_back(cells[1].trimmed().toStdString(), cells[2].trimmed().toStdString());
    }
    return rows;
}

TEST_F(MenusTest, F1ListsEveryKeyAsTheReadmeDoes) {
    Keys(QKeySequence(Qt::Key_F1));
    auto* shortcuts = window->findChild<QDialog*>(QStringLiteral("frm_shortcuts"));
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_TRUE(shortcuts->isVisible());
    EXPECT_FALSE(shortcuts->isModal());
    auto* table = shortcuts->findChild<QTableWidget*>(QStringLiteral("tbl_shortcuts"));
    ASSERT_NE(table, nullptr);
    std::vector<std::pair<std::string, std::string>> shown;
    for (int r = 0; r < table->rowCount(); ++r) {
        shown.emplace_back(table->item(r, 0)->text().toStdString(),
                           table->item(r, 1)->text().toStdString());
    }
    // Every key a menu item shows is listed.
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
        for (QAction* a : menu->actions()) {
            if (a->shortcut().isEmpty()) continue;
            const std::string key = a->shortcut().toString(QKeySequence::NativeText).toStdString();
            const bool listed = std::any_of(shown.begin(), shown.end(), [&](const auto& row) {
                return row.first == key || row.first.starts_with(key + ", ");
            });
            EXPECT_TRUE(listed) << key;
        }
    }
    EXPECT_EQ(shown, ReadmeKeys());
    ASSERT_GT(shown.size(), 20u);
    EXPECT_EQ(shown.front(),
              (std::pair<std::string, std::string>{"Ctrl+O", "Load an airfield file"}));
}

TEST_F(MenusTest, AboutNamesTheVersionTheLicenceAndTheLibraries) {
    QString text, title;
    ModalAnswer answer(Named("frm_about"), [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    Menu("mnu_help")->actions()[1]->trigger();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(title.toStdString(), "About Ostrane");
    for (const char* part :
         {"Ostrane " OSTRANE_VERSION, "Licence: MIT", "Qt ", "GMP ", "CLI11", "nlohmann-json"}) {
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
    }
}

}  // namespace
}  // namespace ostrane
