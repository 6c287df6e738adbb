#include "ui/form_layout.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace ostrane {

QRect FirstPlacement(QSize size, QSize frame, QRect available, int bar) {
    const QSize room = available.size() - frame;
    // Cut on one axis, the contents get a scroll bar across the other: room is made for it
    // there where the area has it, so that one scroll bar is enough.
    QSize wanted = size;
    if (wanted.height() > room.height() && wanted.width() <= room.width()) {
        wanted.rwidth() = std::min(wanted.width() + bar, room.width());
    } else if (wanted.width() > room.width() && wanted.height() <= room.height()) {
        wanted.rheight() = std::min(wanted.height() + bar, room.height());
    }
    // The position is the frame's; the size is the client area's.
    QRect place(available.center() - QRect(QPoint(), wanted + frame).center(), wanted);
    if (wanted.width() > room.width()) {
        place.setLeft(available.left());
        place.setWidth(std::max(1, room.width()));
    }
    if (wanted.height() > room.height()) {
        place.setTop(available.top());
        place.setHeight(std::max(1, room.height()));
    }
    return place;
}

QFont FormFont(bool bold) {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* wanted :
             {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "Helvetica"}) {
            const QString name = QString::fromLatin1(wanted);
            if (families.contains(name)) return name;
        }
        return QString();
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

}  // namespace ostrane
