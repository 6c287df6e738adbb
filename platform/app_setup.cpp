#include "platform/app_setup.h"

#include <QApplication>

namespace ostrane {

void PrepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

// Only the application's name: a display name would make Qt append " - Ostrane" to every
// window title that does not already end in it, the dialogs' included, while an untitled
// window shows the application's name by itself.
void SetUpApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("Ostrane"));
}

}  // namespace ostrane
