#include "form_layout.h"

#include <QFontDatabase>
#include <QStringList>

namespace ostrane {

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
