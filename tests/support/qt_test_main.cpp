// Test entry point for the Qt layers: a real QApplication on the offscreen platform with an
// ordinary screen (unless a display platform is asked for), set up as the editor sets itself up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "platform/app_setup.h"
#include "tests/support/ordinary_screen.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ostrane::test::UseOrdinaryScreen();
    // Qt's file dialog remembers its folders in the user's settings: the tests keep theirs apart.
    QStandardPaths::setTestModeEnabled(true);
    ostrane::PrepareApplication();
    QApplication app(argc, argv);
    ostrane::SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
