// The main window's recent files: each file loaded or saved goes to the head of the list, the
// file dialogs start in the newest one's folder, and a menu opens them again. What the window
// keeps between runs, the recovery copy with them, is set up here.
#include <QMenu>

#include "ui/frm_main.h"
#include "ui/recent_files.h"
#include "ui/recovery.h"

namespace ostrane {

void frm_main::SetUpPersistence() {
    recent_ = new RecentFiles(this);
    // Only while no path is remembered: once one is, the dialogs propose it.
    cmdiag_->InitDir = recent_->NewestFolder();
    recovery_ = std::make_unique<RecoveryKeeper>([this] { return RecoverySource(); },
                                                 [this] { return state.dragpt != -1; });
}

void frm_main::FillRecentMenu(QMenu* menu) {
    recent_->FillMenu(menu);
}

void frm_main::OpenAirfieldAsking(const std::string& path) {
    if (modal_.Open()) return;
    if (SaveBeforeLosing(kBeforeLoading)) OpenAirfield(path);
}

// A file that is gone or refused gets the load's message and leaves the list.
void frm_main::OpenRecent(const std::string& path) {
    if (modal_.Open() || !SaveBeforeLosing(kBeforeLoading)) return;
    if (!OpenAirfield(path)) recent_->Remove(path);
}

void frm_main::FileLoaded(const std::string& path) {
    recent_->Add(path);
    recovery_->Drop();
}

void frm_main::FileSaved(const std::string& path) {
    recent_->Add(path);
    recovery_->Drop();
}

}  // namespace ostrane
