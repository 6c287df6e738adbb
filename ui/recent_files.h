// The files last loaded or saved, remembered between runs in the user's configuration folder
// (QSettings) and shared by every editor running: each change reads the list afresh. The list
// rule itself lives in model/recent_list.h.
#pragma once

#include <QObject>
#include <string>
#include <vector>

class QMenu;

namespace ostrane {

class RecentFiles : public QObject {
    Q_OBJECT
  public:
    explicit RecentFiles(QObject* parent = nullptr);

    // Newest first, as their paths' bytes.
    std::vector<std::string> Entries() const;
    void Add(const std::string& path);
    void Remove(const std::string& path);
    void Clear();
    // The folder of the newest entry, for the file dialogs to start in; empty when none.
    std::string NewestFolder() const;

    // Fills the menu afresh: an item for each entry, newest first, then a separator and
    // "Clear Recent". Choosing an entry emits Chosen with its path; "Clear Recent" empties the
    // list.
    void FillMenu(QMenu* menu);

  signals:
    void Chosen(const std::string& path);

  private:
    void Store(const std::vector<std::string>& entries);
};

}  // namespace ostrane
