#include "platform/file_dialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <optional>

namespace ostrane {

namespace {

// "Airfield 3DZ|*.3dz|All|*.*" becomes Qt's "Airfield 3DZ (*.3dz)" and "All (*.*)"; several
// patterns of one type, "*.a;*.b", become "(*.a *.b)".
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.trimmed());
    }
    return filters;
}

namespace fs = std::filesystem;

// A path's bytes as the dialog shows them: bytes that are not UTF-8 show as U+FFFD, so a
// name's text alone does not always give back its bytes.
QString Shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string BytesOf(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The absolute, lexically clean form of a path's bytes, as the dialog gives its paths back.
std::string AbsoluteBytes(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// The folder of a remembered path, or, when that folder is gone (or a file now stands in its
// place), the nearest folder above it that still exists; the root always does.
std::string NearestFolder(const std::string& file) {
    std::error_code ec;
    fs::path folder = fs::path(file).parent_path();
    while (!fs::is_directory(folder, ec) && folder != folder.root_path())
        folder = folder.parent_path();
    return folder.string();
}

// The one entry of the folder `dir` that shows as `name`, or nothing when none or several do.
std::optional<std::string> EntryShownAs(const std::string& dir, const QString& name) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (Shown(entry->d_name) == name && ++matches == 1) found = entry->d_name;
    }
    ::closedir(folder);
    return matches == 1 ? found : std::nullopt;
}

// The bytes of the path that the dialog confirmed, `shown` as it gives it. The proposal
// unchanged is the proposal's own bytes. Otherwise each part of the path is its text's bytes,
// but a part showing U+FFFD is the one entry of its folder that shows so; a part that none or
// several show so has no bytes the user could have meant, and nothing is returned.
std::optional<std::string> ConfirmedBytes(const QString& shown, const std::string& proposal) {
    const QString clean = QDir::cleanPath(shown);
    if (!proposal.empty() && clean == QDir::cleanPath(Shown(proposal))) return proposal;
    if (!clean.contains(QChar::ReplacementCharacter)) return BytesOf(clean);
    std::string path = clean.startsWith(QLatin1Char('/')) ? "/" : "";
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::string bytes = BytesOf(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            auto entry = EntryShownAs(path.empty() ? "." : path, part);
            if (!entry) return std::nullopt;
            bytes = *entry;
        }
        if (!path.empty() && path.back() != '/') path += '/';
        path += bytes;
    }
    return path;
}

// The Qt dialog, taking its confirmed path as bytes. A path whose bytes its text does not give
// is checked here as the dialog would check its text: an open needs the file, a save over a
// file asks first. A name that cannot be written as it is shown is refused with a message, and
// the dialog stays open.
class BytesFileDialog : public QFileDialog {
  public:
    BytesFileDialog(QWidget* owner, std::string proposal)
        : QFileDialog(owner), proposal_(std::move(proposal)) {}

    const std::string& confirmed() const { return confirmed_; }

  protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || files.first().isEmpty()) return QFileDialog::accept();
        const QString shown = files.first();
        const std::optional<std::string> bytes = ConfirmedBytes(shown, proposal_);
        if (!bytes) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1\nThis name cannot be used as it is shown: the character %2 stands for "
                   "bytes of a file name that cannot be shown, and it names no single file. "
                   "Choose another name.")
                    .arg(shown, QString(QChar::ReplacementCharacter)));
            return;
        }
        confirmed_ = *bytes;
        if (*bytes == BytesOf(shown)) return QFileDialog::accept();
        struct stat st {};
        const bool exists = ::stat(bytes->c_str(), &st) == 0;
        const QString name = Shown(fs::path(*bytes).filename().string());
        if (exists && S_ISDIR(st.st_mode)) return;
        if (acceptMode() == AcceptOpen && !exists) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1\nFile not found.\nPlease verify the correct file name "
                                    "was given.")
                                     .arg(name));
            return;
        }
        if (acceptMode() == AcceptSave && exists && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(
                this, windowTitle(), tr("%1 already exists.\nDo you want to replace it?").arg(name),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        QDialog::accept();
    }

  private:
    std::string proposal_;
    std::string confirmed_;
};

// What a dialog proposes for a remembered path: the same name in the nearest folder that
// exists, shown from the nearest folder above it whose name the dialog can show, with the rest
// of the way in the name box. `bytes` is that path's own bytes.
struct Proposal {
    std::string bytes;
    QString folder, name;
};

Proposal Propose(const std::string& remembered) {
    if (remembered.empty()) return {};
    const fs::path absolute = AbsoluteBytes(remembered);
    const fs::path folder = NearestFolder(absolute.string());
    fs::path shown = folder;
    while (BytesOf(Shown(shown.string())) != shown.string() && shown != shown.root_path())
        shown = shown.parent_path();
    const fs::path rest = folder.lexically_relative(shown) / absolute.filename();
    return {(folder / absolute.filename()).string(), Shown(shown.string()),
            Shown(rest.lexically_normal().string())};
}

bool ShowFileDialog(QWidget* owner, CommonDialog& settings, bool save) {
    const Proposal proposal = Propose(settings.FileName);
    BytesFileDialog dialog(owner, proposal.bytes);
    // Tests find the dialog by this name among the modal windows.
    dialog.setObjectName(QStringLiteral("cmdiag"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setModal(true);
    dialog.setWindowTitle(QString::fromStdString(settings.DialogTitle));
    const QStringList filters = NameFilters(settings.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index =
            std::clamp<qsizetype>(settings.FilterIndex - 1, 0, filters.size() - 1);
        dialog.selectNameFilter(filters[index]);
    }
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    if (!proposal.bytes.empty()) {
        // Without a folder that exists the dialog would fall back to the last one it showed,
        // unrelated to this file, and a confirmed save would go there.
        dialog.setDirectory(proposal.folder);
        dialog.selectFile(proposal.name);
    } else if (!settings.InitDir.empty()) {
        dialog.setDirectory(Shown(NearestFolder(settings.InitDir + "/")));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.confirmed().empty()) return false;
    settings.FileName = dialog.confirmed();
    return true;
}

}  // namespace

bool CommonDialog::ShowOpen() {
    return ShowFileDialog(owner_, *this, false);
}

bool CommonDialog::ShowSave() {
    return ShowFileDialog(owner_, *this, true);
}

}  // namespace ostrane
