// Application-wide settings that the editor and its tests share.
#pragma once

class QApplication;

namespace ostrane {

// Before the QApplication exists: Qt's own file dialogs everywhere, not the desktop's, so they
// behave alike on every desktop and can be driven in tests; the application's name "Ostrane",
// which untitled message boxes show.
void PrepareApplication();

// After it exists: what needs the application object.
void SetUpApplication(QApplication& app);

}  // namespace ostrane
