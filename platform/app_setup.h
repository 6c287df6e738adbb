// Application-wide settings that the editor and its tests share.
#pragma once

class QApplication;

namespace ostrane {

// Before the QApplication exists: Qt's own file dialogs everywhere, not the desktop's, so they
// behave alike on every desktop and can be driven in tests.
void PrepareApplication();

// After it exists: the application's name "Ostrane", which untitled message boxes show.
void SetUpApplication(QApplication& app);

}  // namespace ostrane
