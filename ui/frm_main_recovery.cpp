// The main window's recovery copy: kept while the airfield holds unsaved changes, and offered
// at start when an editor ended before they were saved.
#include <QFileInfo>

#include "model/file3dz.h"
#include "ui/frm_main.h"
#include "ui/recovery.h"

namespace ostrane {

namespace {

// The name the question gives the airfield: its file's, without the folder.
std::string AirfieldName(const std::string& file) {
    if (file.empty()) return "an unsaved airfield";
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).fileName();
    return name.toStdString();
}

}  // namespace

void frm_main::KeepRecovery() {
    recovery_->Changed();
}

// The bytes a save would write, while the airfield holds changes not saved: steps done since
// the last load or save, or a drag or run of typing under way. An airfield whose names the
// format cannot hold has no such bytes; its last copy stays.
std::optional<RecoveryCopy> frm_main::RecoverySource() const {
    if (history_.AtSaved() && !history_.IsOpen()) return std::nullopt;
    RecoveryCopy copy;
    copy.file = AirfieldFile();
    if (ostrane::WriteAirfield(airfield, copy.bytes)) return std::nullopt;
    return copy;
}

void frm_main::OfferRecovery() {
    std::vector<RecoveryKeeper::Orphan> orphans = RecoveryKeeper::FindOrphans();
    for (RecoveryKeeper::Orphan& orphan : orphans) {
        auto read = ReadRecoveryFile(orphan.path);
        auto field = std::make_unique<Airfield>();
        const RecoveryCopy* copy = std::get_if<RecoveryCopy>(&read);
        FileError error =
            copy ? ReadAirfield(copy->bytes, *field) : FileError(std::get<std::string>(read));
        if (error) {
            modal_.Run([&] {
                msgbox_->Show("The recovery copy \"" + orphan.path +
                              "\" could not be read and has been discarded.\n\n" + *error);
            });
            RecoveryKeeper::Discard(orphan);
            continue;
        }
        const int answer = modal_.Run([&] {
            return msgbox_->AskChoice("Ostrane closed before the changes to " +
                                          AirfieldName(copy->file) + " were saved. Recover them?",
                                      {"Recover", "Discard", "Later"});
        });
        if (answer == 1) {
            RecoveryKeeper::Discard(orphan);
            continue;
        }
        if (answer != 0) continue;  // Later: the copy stays for the next start
        // A changed airfield that belongs to its file: the save dialog proposes that file,
        // which stays untouched until the user saves.
        ReadAirfield(copy->bytes, airfield);
        ShowLoadedAirfield();
        history_.MarkChanged();
        if (!copy->file.empty()) {
            ShowFile(copy->file);  // the title shows the file, with its "*"
            cmdiag_->FileName = copy->file;
        }
        recovery_->Adopt(std::move(orphan));
        // The copies not yet offered stay for the next start.
        return;
    }
}

}  // namespace ostrane
