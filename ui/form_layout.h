// Placing controls at their design positions, given in twips, and the forms' font.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

#include "platform/twips.h"

namespace ostrane {

inline QRect TwipRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// Creates a control on its parent with its name as objectName, at its design place and size.
template <typename W, typename... Args>
W* Place(QWidget* parent, const char* name, QRect twips, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(twips);
    return w;
}

// Where a window of the given client size first goes on a screen's available area, and at
// which client size: centred where it fits; on an axis where it (with its frame) does not, from
// the area's edge and cut to the area, so no part lies outside it. Cut on one axis only, it is
// made larger on the other by `bar`, the width of the scroll bar its contents then need, as far
// as the area allows.
QRect FirstPlacement(QSize size, QSize frame, QRect available, int bar);

// The forms' 8.25 pt sans face: the classic dialog face where the machine has it, otherwise the
// nearest one with the same metrics.
QFont FormFont(bool bold = false);

}  // namespace ostrane
