// The Help menu's windows: the list of every key of the editor, and About.
#pragma once

#include <QList>

#include "ui/commands.h"

class QDialog;
class QWidget;

namespace ostrane {

// A window "frm_shortcuts" over the owner listing the rows in a table "tbl_shortcuts" of two
// columns, the keys and what they do. It is not modal: the list can stay open while one works.
QDialog* MakeShortcutsWindow(QWidget* owner, const QList<ShortcutRow>& rows);

// "About Ostrane": the version, the licence and the libraries the editor is built on, shown
// modally over the owner.
void ShowAbout(QWidget* owner);

// The text of About.
QString AboutText();

}  // namespace ostrane
