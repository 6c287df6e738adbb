/*
 * Keeps one view option in an ini file: each read or store opens its own short-lived QSettings,
 * whose destructor writes a pending change out before the caller's statement ends.
 */
#include "ui/settings.h"

#include <QStandardPaths>
#include <QVariant>

namespace ostrane {

namespace {

constexpr const char* kLargePlanViewKey = "LargePlanView";

}  // namespace

QSettings EditorSettings() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                         QStringLiteral("/Ostrane.ini"),
                     QSettings::IniFormat);
}

bool LargePlanViewRemembered() {
    return EditorSettings().value(kLargePlanViewKey, false).toBool();
}

void RememberLargePlanView(bool on) {
    EditorSettings().setValue(kLargePlanViewKey, on);
}

}  // namespace ostrane
