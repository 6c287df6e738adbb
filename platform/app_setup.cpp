#include "platform/app_setup.h"

#include <QApplication>

namespace ostrane {

// Only the application's name: a display name would make Qt append " - Ostrane" to every
// window title that does not already end in it, the dialogs' included, while an untitled
// window shows the application's name by itself. Set before the application exists, it is
// there for the command line too, which is read before.
void PrepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setApplicationName(QStringLiteral("Ostrane"));
}

void SetUpApplication(QApplication& app) {
    Q_UNUSED(app);
}

}  // namespace ostrane
