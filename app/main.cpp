#include <QApplication>

#include "app/command_line.h"
#include "platform/app_setup.h"
#include "ui/frm_main.h"

int main(int argc, char** argv) {
    ostrane::PrepareApplication();
    QCoreApplication::setApplicationVersion(QStringLiteral(OSTRANE_VERSION));
    // Answered before the application object exists: it needs a window system, and --help or
    // a mistake must not.
    const ostrane::CommandLine line = ostrane::ReadCommandLine(argc, argv);
    if (line.exit_status) return *line.exit_status;
    QApplication app(argc, argv);
    ostrane::SetUpApplication(app);
    ostrane::frm_main window;
    ostrane::StartAsTheUserDoes(window);
    window.show();
    // The file of the command line comes after the question about changes an earlier editor
    // left unsaved, and asks before it replaces a recovered airfield.
    window.OfferRecovery();
    if (line.file) window.OpenAirfieldAsking(*line.file);
    return app.exec();
}
