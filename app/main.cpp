#include <QApplication>

#include "app_setup.h"
#include "frm_main.h"

int main(int argc, char** argv) {
    ostrane::PrepareApplication();
    QApplication app(argc, argv);
    ostrane::SetUpApplication(app);
    ostrane::frm_main window;
    window.show();
    return app.exec();
}
