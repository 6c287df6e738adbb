#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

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

// The folder of a remembered path, or, when that folder is gone (or a file now stands in its
// place), the nearest folder above it that still exists; the root always does.
QString NearestFolder(const QFileInfo& file) {
    QFileInfo folder(file.absolutePath());
    while (!folder.isDir() && !folder.isRoot()) {
        folder = QFileInfo(folder.absolutePath());
    }
    return folder.absoluteFilePath();
}

bool ShowFileDialog(QWidget* owner, CommonDialog& settings, bool save) {
    QFileDialog dialog(owner);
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
    if (!settings.FileName.empty()) {
        // Without a folder that exists the dialog would fall back to the last one it showed,
        // unrelated to this file, and a confirmed save would go there.
        const QFileInfo proposed(QString::fromStdString(settings.FileName));
        dialog.setDirectory(NearestFolder(proposed));
        dialog.selectFile(proposed.fileName());
    } else if (!settings.InitDir.empty()) {
        dialog.setDirectory(NearestFolder(
            QFileInfo(QString::fromStdString(settings.InitDir) + QStringLiteral("/"))));
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
    settings.FileName = chosen.first().toStdString();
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
