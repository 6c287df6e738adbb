/*
 * Keeps a recovery copy of unsaved work on disk and finds copies left by editors that have ended.
 * Changed starts a timer, the timer leads to WriteNow, and WriteNow asks the source for the
 * contents and claims a name and lock before the first write. The lock file beside each copy tells
 * a running editor's copy from an orphan, so copies are removed before their locks. An orphan is
 * then either deleted by Discard or taken over by Adopt.
 */
#include "ui/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ostrane {

namespace {

constexpr const char* kCopySuffix = ".recovery";
constexpr const char* kLockSuffix = ".lock";

std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The files a write cut short may have left beside a copy.
void RemoveUnfinished(const std::string& copy) {
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(copy)));
    QDir folder = info.dir();
    for (const QString& name :
         folder.entryList({info.fileName() + QStringLiteral(".new-*")}, QDir::Files)) {
        folder.remove(name);
    }
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(Source source, std::function<bool()> busy, QObject* parent)
    : QObject(parent), source_(std::move(source)), busy_(std::move(busy)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (busy_ && busy_()) {
            // While the editor is busy the write is put off by another full delay, and wanted_
            // stays set.
            timer_.start();
        } else {
            WriteNow();
        }
    });
}

RecoveryKeeper::~RecoveryKeeper() {
    // Work still wanted is written even if the timer has not fired, so the source must still be
    // callable at this point.
    if (wanted_) {
        WriteNow();
    } else {
        RemoveCopy();
    }
    if (lock_) lock_->Remove();
}

QString RecoveryKeeper::Folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/recovery");
}

void RecoveryKeeper::Changed() {
    wanted_ = true;
    // A running timer is not restarted, so steady editing cannot keep pushing the write back.
    if (!timer_.isActive()) timer_.start();
}

// The name and the lock are kept, so a later change writes to the same path again.
void RecoveryKeeper::Drop() {
    wanted_ = false;
    timer_.stop();
    RemoveCopy();
}

std::string RecoveryKeeper::CopyPath() const {
    return base_.empty() ? std::string() : base_ + kCopySuffix;
}

// A name of this editor's own, and the lock that says it is running. The folder is the user's
// alone: the copies are airfields that may not be published yet.
bool RecoveryKeeper::Claim() {
    if (lock_) return true;
    const QString folder = Folder();
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string base =
        Bytes(folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces));
    lock_ = FileLock::TryTake(base + kLockSuffix);
    // base_ is set only once the lock is held, so a path from CopyPath is one this editor has
    // claimed.
    if (!lock_) return false;
    base_ = base;
    return true;
}

void RecoveryKeeper::WriteNow() {
    timer_.stop();
    // No value from the source means there is nothing to keep, so an earlier copy is removed too.
    const std::optional<RecoveryCopy> copy = source_();
    if (!copy) {
        RemoveCopy();
        return;
    }
    std::optional<std::string> error;
    if (!Claim()) {
        error = "Could not make a lock in " + Bytes(Folder()) + ".";
    } else {
        error = WriteRecoveryFile(CopyPath(), *copy);
        if (!error) ++writes_;
    }
    // Said once a run, on the terminal: the editor goes on, only without a recovery copy.
    if (error && !warned_) {
        warned_ = true;
        std::fprintf(stderr, "ostrane: no recovery copy: %s\n", error->c_str());
    }
}

void RecoveryKeeper::RemoveCopy() {
    // Before a claim there is no name and so no copy. A file that is already gone is no error
    // either.
    if (base_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(CopyPath(), ignored);
}

std::vector<RecoveryKeeper::Orphan> RecoveryKeeper::FindOrphans() {
    QDir folder(Folder());
    std::vector<Orphan> found;
    const QStringList copies = folder.entryList({QStringLiteral("*") + kCopySuffix},
                                                QDir::Files | QDir::Hidden, QDir::Time);
    for (const QString& name : copies) {
        const std::string copy = Bytes(folder.filePath(name));
        // "ab.recovery" gives the base "ab", whose lock is "ab.lock".
        const std::string base = copy.substr(0, copy.size() - std::strlen(kCopySuffix));
        std::optional<FileLock> lock = FileLock::TryTake(base + kLockSuffix);
        if (!lock) continue;  // its editor is still running
        RemoveUnfinished(copy);
        // The lock travels with the orphan, so the caller holds it until it chooses Discard or
        // Adopt.
        found.push_back({copy, std::move(*lock)});
    }
    // Locks whose editor ended without a copy to leave.
    for (const QString& name :
         folder.entryList({QStringLiteral("*") + kLockSuffix}, QDir::Files | QDir::Hidden)) {
        const QString base = name.chopped(static_cast<qsizetype>(std::strlen(kLockSuffix)));
        if (folder.exists(base + kCopySuffix)) continue;
        if (std::optional<FileLock> lock = FileLock::TryTake(Bytes(folder.filePath(name)))) {
            RemoveUnfinished(Bytes(folder.filePath(base + kCopySuffix)));
            lock->Remove();
        }
    }
    return found;
}

void RecoveryKeeper::Discard(Orphan& orphan) {
    std::error_code ignored;
    // The copy goes while its lock is still held; the other order would let another editor take
    // the lock and list a copy about to vanish.
    std::filesystem::remove(orphan.path, ignored);
    orphan.lock.Remove();
}

void RecoveryKeeper::Adopt(Orphan orphan) {
    // This editor's own copy and lock must go before base_ and lock_ are overwritten, as their
    // paths would be lost afterwards.
    RemoveCopy();
    if (lock_) lock_->Remove();
    base_ = orphan.path.substr(0, orphan.path.size() - std::strlen(kCopySuffix));
    lock_ = std::move(orphan.lock);
    // Marks the adopted copy as unsaved work, so the destructor does not delete it unless Drop was
    // called first.
    wanted_ = true;
}

}  // namespace ostrane
