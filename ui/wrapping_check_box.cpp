/*
 * Paints the indicator and the caption separately, so that the caption can wrap, and takes clicks
 * anywhere in the widget.
 */
#include "ui/wrapping_check_box.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace ostrane {

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    opt.rect = indicator;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &painter, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
    // right() is the last pixel inside the indicator, hence the 1 added: with right 12, spacing 6
    // and width 100, the caption starts at 19 and is 81 wide, ending at the widget's edge.
    const QRect text(indicator.right() + 1 + spacing, 0, width() - indicator.right() - 1 - spacing,
                     height());
    style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          palette(), isEnabled(), this->text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

}  // namespace ostrane
