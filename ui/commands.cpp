/*
 * Builds a QAction for each row of a command table and lets menus, buttons, check boxes and the
 * shortcut list share it, so that a command's text, keys and state are kept in one place. The
 * constructor must run first: it stores each action under its command's enum value, and
 * FillMenuBar and the two Bind overloads fetch it from there. Bind then keeps a control and its
 * action in step through signals. KeyboardShortcuts needs no action and reads the tables directly,
 * in menu order.
 */
#include "ui/commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <vector>

namespace ostrane {

namespace {

// How a command's keys reach it.
enum class Keys {
    // Shortcuts of the window, wherever the focus is; a text box that takes the same key for
    // its own editing (Ctrl+Left moves by words there) keeps it.
    Window,
    // Keys a text box types ("+", "-"): the window's key handler triggers the command wherever
    // else the focus is, so the action holds them only to show them.
    Typed,
};

// The rows fill these fields by position. The last three have defaults, so a plain row ends after
// its keys, while a checkable one must also spell out the desktop key and the route.
struct CommandRow {
    Command command;
    const char* name;  // the action's objectName
    const char* text;  // the menu item, "&" before its access key
    const char* tip;   // the tool tip before its key, and the shortcut list's description
    const char* keys;  // the keys in portable text, "; " between two; empty for none
    // The desktop's own keys for the command, where it has others.
    QKeySequence::StandardKey desktop = QKeySequence::UnknownKey;
    Keys route = Keys::Window;
    // Gives the action an on/off state. The check box binding needs it, since an action that is
    // not checkable emits no toggled signal.
    bool checkable = false;
};

// clang-format off
const CommandRow kCommands[] = {
    {Command::Open, "act_open", "&Open...", "Load an airfield file", "Ctrl+O"},
    {Command::Save, "act_save", "&Save", "Save the airfield to its file", "Ctrl+S"},
    {Command::SaveAs, "act_save_as", "Save &As...", "Save the airfield under a name you choose",
     "Ctrl+Shift+S"},
    {Command::Quit, "act_quit", "&Quit", "Close the editor", "Ctrl+Q"},
    {Command::Undo, "act_undo", "&Undo", "Undo the last edit", "Ctrl+Z", QKeySequence::Undo},
    {Command::Redo, "act_redo", "&Redo", "Redo the last edit undone", "Ctrl+Shift+Z; Ctrl+Y",
     QKeySequence::Redo},
    {Command::ZoomIn, "act_zoomin", "Zoom &In", "Zoom in", "+", QKeySequence::UnknownKey,
     Keys::Typed},
    {Command::ZoomOut, "act_zoomout", "Zoom &Out", "Zoom out", "-", QKeySequence::UnknownKey,
     Keys::Typed},
    {Command::ShowAll, "act_allsec", "Show All?", "Show all sections at once? (disables editing)",
     "", QKeySequence::UnknownKey, Keys::Window, true},
    {Command::ShowPoints, "act_points", "Show Points?", "Display the points on the screen", "",
     QKeySequence::UnknownKey, Keys::Window, true},
    {Command::PreviousSection, "act_section_previous", "&Previous Section",
     "Show the previous section", "Ctrl+PgUp"},
    {Command::NextSection, "act_section_next", "&Next Section", "Show the next section",
     "Ctrl+PgDown"},
    {Command::PanUp, "act_u", "Pan &Up", "Pan up", "Ctrl+Up"},
    {Command::PanLeft, "act_l", "Pan &Left", "Pan left", "Ctrl+Left"},
    {Command::PanRight, "act_r", "Pan &Right", "Pan right", "Ctrl+Right"},
    {Command::PanDown, "act_d", "Pan &Down", "Pan down", "Ctrl+Down"},
    {Command::Centre, "act_c", "&Centre", "Centre the view", "Ctrl+Home"},
    {Command::KeyboardShortcuts, "act_shortcuts", "&Keyboard Shortcuts",
     "List every key of the editor", "F1"},
    {Command::About, "act_about", "&About Ostrane", "The version, the licence and the libraries",
     ""},
    {Command::ZoomToFit, "act_zoom_fit", "Zoom to &Fit",
     "Zoom to show the whole section, or every section with Show All?", "F",
     QKeySequence::UnknownKey, Keys::Typed},
    {Command::ZoomToSelection, "act_zoom_selection", "Zoom to &Selection",
     "Zoom to show the selected point or triangle", "Shift+F", QKeySequence::UnknownKey,
     Keys::Typed},
    {Command::NextProblem, "act_problems", "Pro&blems",
     "List the mesh's problems and go to the next one", "F8"},
    {Command::PreviousProblem, "act_problem_previous", "Previous Probl&em",
     "Go to the previous problem of the mesh", "Shift+F8"},
    {Command::ShowProblems, "act_show_problems", "Sho&w Problems",
     "Outline the triangles that have a problem in orange", "", QKeySequence::UnknownKey,
     Keys::Window, true},
    {Command::SelectAll, "act_select_all", "Select &All", "Select every point of the section",
     "Ctrl+A"},
    {Command::ClearSelection, "act_select_none", "Select &None",
     "Put back the points of a drag under way, or clear the selection", "Esc"},
    {Command::WeldPoints, "act_weld", "&Weld Points",
     "Put selected points that lie within each other's reach on one spot", "Ctrl+J"},
    {Command::SelectPartners, "act_select_partners", "Select &Partners",
     "Add the points on the same spot as a selected one", ""},
    {Command::TransformSelection, "act_transform", "&Transform Selection...",
     "Move, turn or scale the selected points exactly, or set their height", "Ctrl+T"},
    {Command::Cut, "act_cut", "Cu&t", "Copy the selected points, then delete them", "Ctrl+X"},
    {Command::Copy, "act_copy", "&Copy", "Copy the selected points and the elements among them",
     "Ctrl+C"},
    {Command::Paste, "act_paste", "&Paste", "Add the points copied to this section, in place",
     "Ctrl+V"},
    {Command::SnapToGrid, "act_snap_grid", "Snap to &Grid",
     "Round a dragged point to a grid at least 16 pixels wide (Ctrl during a drag: the other "
     "way)",
     "", QKeySequence::UnknownKey, Keys::Window, true},
    {Command::SnapToPoints, "act_snap_points", "Snap to Poin&ts",
     "Put a dragged point on the nearest point within 8 pixels (Ctrl during a drag: the other "
     "way)",
     "", QKeySequence::UnknownKey, Keys::Window, true},
    {Command::ShowGrid, "act_show_grid", "Show G&rid", "Draw the lines of the snapping grid", "",
     QKeySequence::UnknownKey, Keys::Window, true},
    {Command::LargePlanView, "act_large_view", "Large Plan &View",
     "Let the window be resized, the plan view growing with it", "", QKeySequence::UnknownKey,
     Keys::Window, true},
    {Command::ShowHeights, "act_show_heights", "Show &Heights",
     "Fill each triangle in the colour of its corners' mean height", "", QKeySequence::UnknownKey,
     Keys::Window, true},
    {Command::ShowSlopes, "act_show_slopes", "Show Slopes",
     "Fill each triangle in the colour of its steepest grade", "", QKeySequence::UnknownKey,
     Keys::Window, true},
};

// What a menu holds: a command, a line between groups, or the recent files' submenu.
struct MenuEntry {
    enum Kind { Item, Separator, RecentFiles } kind;
    // Meaningful for an Item alone. The other kinds carry the default, Open, so the kind has to be
    // tested before this is read.
    Command command = Command::Open;
};
constexpr MenuEntry Item(Command c) { return {MenuEntry::Item, c}; }
constexpr MenuEntry kLine{MenuEntry::Separator};
constexpr MenuEntry kRecent{MenuEntry::RecentFiles};

struct MenuRow {
    const char* name;
    // "&" marks the access key. The letters in use, F, E, V and H, are also written out in
    // kControlKeys, so a change to one here needs the same change there.
    const char* title;
    std::vector<MenuEntry> entries;
};

// Built on the first call and shared from then on. Both the menu bar and the shortcut list walk
// it, so a command left out of it would be missing from both, though its action would still exist
// and its window shortcut would still work.
const std::vector<MenuRow>& Menus() {
    static const std::vector<MenuRow> menus = {
        {"mnu_file", "&File",
         {Item(Command::Open), kRecent, kLine, Item(Command::Save), Item(Command::SaveAs), kLine,
          Item(Command::Quit)}},
        {"mnu_edit", "&Edit",
         {Item(Command::Undo), Item(Command::Redo), kLine, Item(Command::Cut),
          Item(Command::Copy), Item(Command::Paste), kLine, Item(Command::SelectAll),
          Item(Command::ClearSelection), Item(Command::SelectPartners), kLine,
          Item(Command::TransformSelection), Item(Command::WeldPoints)}},
        {"mnu_view", "&View",
         {Item(Command::ZoomIn), Item(Command::ZoomOut), kLine, Item(Command::ShowAll),
          Item(Command::ShowPoints), Item(Command::LargePlanView),
          kLine, Item(Command::SnapToGrid), Item(Command::SnapToPoints),
          Item(Command::ShowGrid),
          kLine, Item(Command::PreviousSection),
          Item(Command::NextSection), kLine, Item(Command::PanUp), Item(Command::PanLeft),
          Item(Command::PanRight), Item(Command::PanDown), Item(Command::Centre), kLine,
          Item(Command::ZoomToFit), Item(Command::ZoomToSelection), kLine,
          Item(Command::ShowProblems), Item(Command::NextProblem),
          Item(Command::PreviousProblem), kLine, Item(Command::ShowHeights),
          Item(Command::ShowSlopes)}},
        {"mnu_help", "&Help", {Item(Command::KeyboardShortcuts), Item(Command::About)}},
    };
    return menus;
}

// The keys that belong to the controls rather than to a command.
const ShortcutRow kControlKeys[] = {
    {"Alt+L", "Load Airfield: load an airfield file"},
    {"Alt+S", "Save Airfield: save the airfield under a name you choose"},
    {"Alt+F, Alt+E, Alt+V, Alt+H", "Open the File, Edit, View or Help menu"},
    {"Tab, Shift+Tab", "Move to the next or previous control"},
    {"Space", "Press the button or check box that has the focus"},
    {"Left, Right", "On the section scroll bar: the previous or next section"},
    {"Home, End", "On the section scroll bar: the first or last section"},
    {"Up, Down", "On a list: move the current row; on the points list the point is marked"},
    {"Shift+Up, Shift+Down", "On the points list: extend the selected rows"},
    {"Left, Right, Up, Down", "On the plan view: move the selected points a pixel"},
    {"Shift+Left, Shift+Right, Shift+Up, Shift+Down",
     "On the plan view: move the selected points ten pixels"},
    {"Delete", "On the plan view: delete the selected points, after asking"},
    {"Enter, F2", "On a list: type the current row's values, as a double click does"},
    {"Delete", "On a list: delete the selected row's record, after asking"},
    {"Enter", "In a value dialog: OK"},
    {"Esc", "In a value dialog or a question: Cancel"},
};
// clang-format on

static_assert(std::size(kCommands) == kCommandCount, "every command has one row");

// The search result is dereferenced without a comparison with the end, so the command must have a
// row. The rows may stand in any order.
const CommandRow& RowOf(Command command) {
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [command](const CommandRow& row) { return row.command == command; });
}

// The keys the table gives the command.
QList<QKeySequence> OwnKeys(const CommandRow& row) {
    // A command without keys gives an empty list, which callers test for: its tool tip then shows
    // no key and the shortcut list leaves it out.
    if (!*row.keys) return {};
    // Portable text reads the same in every language, unlike the native text shown to the user.
    // "Ctrl+Shift+Z; Ctrl+Y" is split at the "; " into two sequences.
    return QKeySequence::listFromString(QString::fromLatin1(row.keys), QKeySequence::PortableText);
}

// Those and the desktop's own.
QList<QKeySequence> KeysOf(const CommandRow& row) {
    // The table's keys go first because the tool tip shows only the front one, which therefore
    // does not depend on the desktop.
    QList<QKeySequence> keys = OwnKeys(row);
    if (row.desktop != QKeySequence::UnknownKey) {
        for (const QKeySequence& k : QKeySequence::keyBindings(row.desktop)) {
            // A desktop that binds Undo to Ctrl+Z, as the table does, adds nothing here; only keys
            // not yet in the list are appended.
            if (!keys.contains(k)) keys.append(k);
        }
    }
    return keys;
}

}  // namespace

// The window is the parent of this object and of the actions alike, so Qt deletes them with it and
// nothing here has to.
MainCommands::MainCommands(QWidget* window) : QObject(window) {
    for (const CommandRow& row : kCommands) {
        auto* action = new QAction(QString::fromLatin1(row.text), window);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setCheckable(row.checkable);
        const QList<QKeySequence> keys = KeysOf(row);
        action->setShortcuts(keys);
        QString tip = QString::fromLatin1(row.tip);
        // The tip is finished here, key included, and Bind copies it to the controls. Undo's reads
        // "Undo the last edit (Ctrl+Z)" where the platform writes the key that way.
        if (!keys.isEmpty()) tip += " (" + keys.front().toString(QKeySequence::NativeText) + ")";
        action->setToolTip(tip);
        if (row.route == Keys::Typed) {
            // An action in a window's menu normally answers its shortcut anywhere in that window,
            // which would take "+" away from the text boxes. The widget context prevents that, and
            // leaving the action off the window keeps the key for display.
            action->setShortcutContext(Qt::WidgetShortcut);
        } else {
            // Qt listens for an action's shortcut only while a widget holds the action. Adding it
            // to the window makes the keys work without waiting for the menus to be filled.
            window->addAction(action);
        }
        // The enum value is the index, not the row's place in the table, so reordering the rows
        // changes nothing here.
        actions_[static_cast<std::size_t>(row.command)] = action;
    }
}

// The menus receive the shared actions themselves, not copies, so disabling or checking one shows
// in its menu at once. Each call appends the whole set of menus, so a bar should be filled once.
void MainCommands::FillMenuBar(QMenuBar* bar) const {
    for (const MenuRow& m : Menus()) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(m.title));
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const MenuEntry& e : m.entries) {
            switch (e.kind) {
                case MenuEntry::Item:
                    menu->addAction((*this)[e.command]);
                    break;
                case MenuEntry::Separator:
                    menu->addSeparator();
                    break;
                case MenuEntry::RecentFiles:
                    // The submenu starts empty and no pointer to it is kept; its object name is
                    // how it can be found again among the bar's children.
                    menu->addMenu(QStringLiteral("Open &Recent"))
                        ->setObjectName(QStringLiteral("mnu_file_recent"));
                    break;
            }
        }
    }
}

// The button takes over the action's present tip and enabled state first, because the changed
// signal reports later changes only.
void MainCommands::Bind(QAbstractButton* button, Command command) const {
    QAction* action = (*this)[command];
    button->setToolTip(action->toolTip());
    button->setEnabled(action->isEnabled());
    // A click goes through the action, so whatever is connected to its triggered signal runs alike
    // for a button, a menu item or a key.
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // The button is the context object, so the connection ends when it is destroyed. The state
    // flows one way, from action to button: disabling the Undo action greys a button bound to it,
    // never the reverse.
    connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setToolTip(action->toolTip());
    });
}

// The static type of the pointer picks this overload. A check box passed as a QAbstractButton
// would get the other one, which does not carry a check made in the menu back to the box.
void MainCommands::Bind(QCheckBox* box, Command command) const {
    QAction* action = (*this)[command];
    box->setToolTip(action->toolTip());
    // The box's state wins at the start. It is copied before the signals are joined, so binding
    // does not toggle the box.
    action->setChecked(box->isChecked());
    // The two connections form a loop that ends by itself, since toggled is emitted only on a real
    // change: ticking the box checks the action, whose signal finds the box already ticked.
    // setChecked emits no triggered signal, so code that must react to the box as well as the menu
    // has to listen to toggled.
    connect(box, &QCheckBox::toggled, action, &QAction::setChecked);
    connect(action, &QAction::toggled, box, &QCheckBox::setChecked);
    connect(action, &QAction::changed, box,
            [box, action] { box->setEnabled(action->isEnabled()); });
}

// Lists the commands in menu order, then the keys of the controls. It works from the tables, so
// commands that are disabled at the moment are listed too.
QList<ShortcutRow> MainCommands::KeyboardShortcuts() const {
    QList<ShortcutRow> rows;
    for (const MenuRow& m : Menus()) {
        for (const MenuEntry& e : m.entries) {
            // Without this test each separator and the recent files entry would list the keys of
            // Open again, their default command.
            if (e.kind != MenuEntry::Item) continue;
            const CommandRow& row = RowOf(e.command);
            // The editor's own keys; the desktop's others for undo and redo vary with it.
            const QList<QKeySequence> keys = OwnKeys(row);
            if (keys.isEmpty()) continue;
            QStringList names;
            for (const QKeySequence& k : keys)
                names << k.toString(QKeySequence::NativeText);
            // The description comes from the table rather than from the action's tool tip, which
            // already ends with a key in brackets and would repeat it.
            rows.append({names.join(QStringLiteral(", ")), QString::fromLatin1(row.tip)});
        }
    }
    // These rows are appended as written; their key names do not pass through QKeySequence and so
    // stay the same on every platform.
    for (const ShortcutRow& row : kControlKeys)
        rows.append(row);
    return rows;
}

}  // namespace ostrane
