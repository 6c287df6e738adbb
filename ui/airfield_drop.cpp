#include "ui/airfield_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace ostrane {

namespace {

// The one local .3dz file a drag carries, as its path's bytes; nothing for several files,
// another kind of file, a file on another machine, or text.
std::optional<std::string> DraggedAirfield(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1) return std::nullopt;
    const QUrl& url = urls.front();
    if (!url.isLocalFile()) return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return std::nullopt;
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.toLower().endsWith(".3dz")) return std::nullopt;
    return path.toStdString();
}

// Takes a drag of an airfield file as a copy, never as a move: the file stays where it is. Any
// other drag is refused, and the desktop shows the forbidden cursor.
bool AcceptAirfieldDrag(QDropEvent* event) {
    if (DraggedAirfield(event->mimeData()) &&
        (event->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
        event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                       : Qt::LinkAction);
        event->accept();
        return true;
    }
    event->ignore();
    return false;
}

}  // namespace

AirfieldDrop::AirfieldDrop(QWidget* window) : QObject(window), window_(window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->acceptDrops()) w->installEventFilter(this);
    }
}

bool AirfieldDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    // A box keeps dropped text; files and links are the window's.
    if (watched != window_ && !drop->mimeData()->hasUrls()) return false;
    if (!AcceptAirfieldDrag(drop) || event->type() != QEvent::Drop) return true;
    const std::string path = *DraggedAirfield(drop->mimeData());
    QMetaObject::invokeMethod(
        this, [this, path] { emit Dropped(path); }, Qt::QueuedConnection);
    return true;
}

}  // namespace ostrane
