// Test entry point for the Qt layers: a real QApplication on the offscreen platform with an
// ordinary screen (unless a display platform is asked for), set up as the editor sets itself up,
// with folders of its own for what the editor keeps between runs.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/app_setup.h"
#include "tests/support/ordinary_screen.h"
#include "tests/support/throwaway_home.h"

int main(int argc, char** argv) {
    const ostrane::test::ThrowawayHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ostrane::test::UseOrdinaryScreen();
    // Qt's file dialog remembers its folders in the user's settings, which the throwaway home
    // keeps apart as it does the editor's own.
    ostrane::PrepareApplication();
    QApplication app(argc, argv);
    ostrane::SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
