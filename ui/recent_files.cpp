#include "ui/recent_files.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QVariant>
#include <QVariantList>
#include <map>

#include "model/recent_list.h"
#include "ui/settings.h"

namespace ostrane {

namespace {

constexpr const char* kKey = "RecentFiles";
// A moment after a load or a save, once its redraw is on the screen.
constexpr int kFlushDelayMs = 200;

// The entries are kept as bytes, so that a name in any encoding comes back as it is on disk.
QSettings Settings() {
    return EditorSettings();
}

QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

RecentFiles::RecentFiles(QObject* parent) : QObject(parent) {
    flush_.setSingleShot(true);
    flush_.setInterval(kFlushDelayMs);
    connect(&flush_, &QTimer::timeout, this, &RecentFiles::Flush);
}

RecentFiles::~RecentFiles() {
    Flush();
}

// Stored newest first; taken oldest first through the list rule, so that a settings file
// edited by hand still gives each file once, newest first, at most kMaxRecent.
std::vector<std::string> RecentFiles::Stored() const {
    const QVariantList stored = Settings().value(kKey).toList();
    std::vector<std::string> entries;
    for (auto v = stored.rbegin(); v != stored.rend(); ++v) {
        entries = WithRecent(std::move(entries), v->toByteArray().toStdString());
    }
    return entries;
}

// What is stored, which other editors may have changed too, with this one's changes on top.
std::vector<std::string> RecentFiles::Entries() const {
    std::vector<std::string> entries = Stored();
    for (const Change& change : pending_)
        entries = change(std::move(entries));
    return entries;
}

void RecentFiles::Flush() {
    flush_.stop();
    if (pending_.empty()) return;
    const std::vector<std::string> entries = Entries();
    pending_.clear();
    QVariantList list;
    for (const std::string& path : entries)
        list << QByteArray::fromStdString(path);
    QSettings settings = Settings();
    if (list.isEmpty()) {
        settings.remove(kKey);
    } else {
        settings.setValue(kKey, list);
    }
    settings.sync();
}

void RecentFiles::Record(Change change) {
    pending_.push_back(std::move(change));
    flush_.start();
}

void RecentFiles::Add(const std::string& path) {
    Record([path](std::vector<std::string> list) { return WithRecent(std::move(list), path); });
}

void RecentFiles::Remove(const std::string& path) {
    Record([path](std::vector<std::string> list) { return WithoutRecent(std::move(list), path); });
}

void RecentFiles::Clear() {
    Record([](std::vector<std::string>) { return std::vector<std::string>(); });
}

std::string RecentFiles::NewestFolder() const {
    const std::vector<std::string> entries = Entries();
    if (entries.empty()) return {};
    return QFile::encodeName(QFileInfo(Shown(entries.front())).absolutePath()).toStdString();
}

// Each item shows the file's name with its number as the access key; two files of the same
// name show their folders too. The whole path is the item's tool tip.
void RecentFiles::FillMenu(QMenu* menu) {
    menu->clear();
    menu->setToolTipsVisible(true);
    const std::vector<std::string> entries = Entries();
    std::map<QString, int> names;
    for (const std::string& path : entries)
        ++names[QFileInfo(Shown(path)).fileName()];
    int n = 0;
    for (const std::string& path : entries) {
        ++n;
        const QFileInfo file(Shown(path));
        QString text = names[file.fileName()] > 1 ? file.filePath() : file.fileName();
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString number = n < 10 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0");
        QAction* item = menu->addAction(number + QLatin1Char(' ') + text);
        item->setToolTip(file.filePath());
        item->setStatusTip(file.filePath());
        connect(item, &QAction::triggered, this, [this, path] { emit Chosen(path); });
    }
    if (entries.empty()) menu->addAction(QStringLiteral("No Recent Files"))->setEnabled(false);
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Clear Recent"));
    clear->setObjectName(QStringLiteral("act_clear_recent"));
    clear->setEnabled(!entries.empty());
    connect(clear, &QAction::triggered, this, &RecentFiles::Clear);
}

}  // namespace ostrane
