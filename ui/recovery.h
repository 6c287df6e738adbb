// The recovery copy kept while the airfield holds unsaved changes, so that an editor that ends
// without saving (a crash, a kill, a power cut) loses nothing. Each running editor keeps its
// own copy, under a lock it holds while it runs, in <AppLocalDataLocation>/recovery
// (~/.local/share/Ostrane/recovery); a copy whose lock is free is offered at the next start.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/recovery_copy.h"

namespace ostrane {

class RecoveryKeeper : public QObject {
    Q_OBJECT
  public:
    // The copy to keep now, or nothing when the airfield holds no unsaved changes.
    using Source = std::function<std::optional<RecoveryCopy>()>;
    // A copy follows an edit after at most this long.
    static constexpr int kDelayMs = 1000;

    // While `busy` says so (a drag under way), a copy that falls due waits: writing it would
    // hold up the drag's next step.
    RecoveryKeeper(Source source, std::function<bool()> busy, QObject* parent = nullptr);
    // An end without the close question (the program told to quit) keeps a last copy of the
    // changes not saved; otherwise the copy goes. The lock is let go either way.
    ~RecoveryKeeper() override;

    static QString Folder();

    // The airfield changed. Costs a check of the timer: a copy is written once it runs out,
    // never during the event that changed the airfield.
    void Changed();
    // The changes are saved or given up: the copy goes, until the next change.
    void Drop();
    // Writes the copy now (or removes it when nothing is unsaved); what the timer does.
    void WriteNow();
    // This editor's copy; empty before its first.
    std::string CopyPath() const;
    // A copy is due: the timer runs.
    bool Due() const { return timer_.isActive(); }
    // How many copies this editor has written.
    int Writes() const { return writes_; }

    // A copy left by an editor no longer running, locked for this one while it is offered.
    struct Orphan {
        std::string path;
        FileLock lock;
    };
    // Every such copy, newest first.
    static std::vector<Orphan> FindOrphans();
    // Removes the copy and its lock.
    static void Discard(Orphan& orphan);
    // The recovered copy becomes this editor's own: the next copy replaces it.
    void Adopt(Orphan orphan);

  private:
    bool Claim();
    void RemoveCopy();

    Source source_;
    std::function<bool()> busy_;
    QTimer timer_;
    int writes_ = 0;
    bool wanted_ = false;  // changed since the last drop
    std::string base_;     // the copy's path without ".recovery"
    std::optional<FileLock> lock_;
    bool warned_ = false;
};

}  // namespace ostrane
