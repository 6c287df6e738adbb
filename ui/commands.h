// The main window's commands. Each is one QAction, made from its row of the command table in
// commands.cpp (text, keys, tool tip, checkable), which its menu item, its button and its key
// all trigger; the menu bar and the keyboard shortcut list are made from the same tables.
//
// To add a command: give it a value in Command (above Count), a row anywhere in
// kCommands, a place in Menus(), and connect its action to its handler in
// frm_main::ConnectHandlers (a button or box that does the same is bound to it with Bind). Its
// keys then show in the menu, the tool tip and the key list, and the README's key table must
// list them.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>

class QAbstractButton;
class QAction;
class QCheckBox;
class QMenuBar;
class QWidget;

namespace ostrane {

enum class Command {
    Open,
    Save,
    SaveAs,
    Quit,
    Undo,
    Redo,
    ZoomIn,
    ZoomOut,
    ShowAll,
    ShowPoints,
    PreviousSection,
    NextSection,
    PanUp,
    PanLeft,
    PanRight,
    PanDown,
    Centre,
    KeyboardShortcuts,
    About,
    ZoomToFit,
    ZoomToSelection,
    NextProblem,
    PreviousProblem,
    ShowProblems,
    SelectAll,
    ClearSelection,
    WeldPoints,
    SelectPartners,
    TransformSelection,
    Copy,
    Cut,
    Paste,
    SnapToGrid,
    SnapToPoints,
    ShowGrid,
    LargePlanView,
    ShowHeights,
    ShowSlopes,
    Count,  // not a command: how many there are; new commands go above it
};
inline constexpr int kCommandCount = static_cast<int>(Command::Count);

// One line of the keyboard shortcut list: the keys as the desktop writes them, and what they
// do.
struct ShortcutRow {
    QString keys;
    QString what;
    bool operator==(const ShortcutRow&) const = default;
};

class MainCommands : public QObject {
  public:
    // Makes every command's action on the window, each with its name as objectName.
    explicit MainCommands(QWidget* window);

    QAction* operator[](Command command) const {
        return actions_[static_cast<std::size_t>(command)];
    }

    // The menus of the table, in its order, on the menu bar. The empty "Open Recent" submenu
    // is named "mnu_file_recent" for whoever fills it.
    void FillMenuBar(QMenuBar* bar) const;

    // The button triggers the command; it is in use exactly while the command is, and its tool
    // tip is the command's.
    void Bind(QAbstractButton* button, Command command) const;
    // The check box and the command's checkable action are checked in step, either way round.
    void Bind(QCheckBox* box, Command command) const;

    // Every key of the editor, one row each: the commands' keys in the order of the menus, then
    // the keys of the controls themselves.
    QList<ShortcutRow> KeyboardShortcuts() const;

  private:
    std::array<QAction*, kCommandCount> actions_{};
};

}  // namespace ostrane
