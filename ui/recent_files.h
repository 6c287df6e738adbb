// The files last loaded or saved, remembered between runs in the user's configuration folder
// (QSettings) and shared by every editor running: each change reads the list afresh. The list
// rule itself lives in model/recent_list.h.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace ostrane {

class RecentFiles : public QObject {
    Q_OBJECT
  public:
    explicit RecentFiles(QObject* parent = nullptr);
    // Stores what is still to be stored.
    ~RecentFiles() override;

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

  public:
    // Stores the changes made since the last store. A change is stored a moment after it is
    // made, so that writing the settings does not hold up the load or save that made it.
    void Flush();

  private:
    using Change = std::function<std::vector<std::string>(std::vector<std::string>)>;
    void Record(Change change);
    std::vector<std::string> Stored() const;

    std::vector<Change> pending_;
    QTimer flush_;
};

}  // namespace ostrane
