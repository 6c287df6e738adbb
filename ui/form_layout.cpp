#include "ui/form_layout.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace ostrane {

QRect FirstPlacement(QSize size, QSize frame, QRect available) {
    // The position is the frame's; the size is the client area's.
    QRect place(available.center() - QRect(QPoint(), size + frame).center(), size);
    if (size.width() + frame.width() > available.width()) {
        place.setLeft(available.left());
        place.setWidth(std::max(1, available.width() - frame.width()));
    }
    if (size.height() + frame.height() > available.height()) {
        place.setTop(available.top());
        place.setHeight(std::max(1, available.height() - frame.height()));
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
