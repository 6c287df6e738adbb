// What the editor keeps between runs in the user's configuration folder: the recent files
// (recent_files.h) and the view options remembered there.
#pragma once

#include <QSettings>

namespace ostrane {

// ~/.config/Ostrane/Ostrane.ini, or the same under $XDG_CONFIG_HOME, found afresh each time, so
// that every editor running reads what another stored last.
QSettings EditorSettings();

// "Large Plan View" as the user last left it; off until it was first turned on.
bool LargePlanViewRemembered();
void RememberLargePlanView(bool on);

}  // namespace ostrane
