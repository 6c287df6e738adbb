// An ordinary screen for the offscreen platform: 1280 x 1024 pixels at 96 dots per inch, as the
// end-to-end test's virtual screen, in place of the platform's own 800 x 800, on which the main
// window would not fit and would scroll.
#pragma once

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

namespace ostrane::test {

// Before the QApplication exists; only the plain offscreen platform is changed.
inline void UseOrdinaryScreen() {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
    // The platform reads the file when the application starts; it is kept for the whole run.
    static QTemporaryFile config;
    if (!config.open()) return;
    config.write(R"({"screens": [{"name": "ordinary", "x": 0, "y": 0, "width": 1280,
        "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

}  // namespace ostrane::test
