#include "platform/run_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace ostrane {

void RunLabel::paintEvent(QPaintEvent* event) {
    drew_run_ = PaintAsRun();
    if (!drew_run_) QLabel::paintEvent(event);
}

// As QLabel paints a plain text in a label without frame, margin or indent: in the contents
// rectangle at the label's alignment, in the palette's colour of its foreground role as the
// style puts item text.
bool RunLabel::PaintAsRun() {
    const QString shown = text();
    if (shown.isEmpty() || textFormat() == Qt::RichText || wordWrap() || !isEnabled() ||
        frameShape() != QFrame::NoFrame || margin() != 0 || indent() > 0 || buddy() ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
        return false;
    }
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    // The glyphs are kept once the text has changed: a label whose text stands does without.
    if (shown != last_painted_) {
        changed_ = changed_ || !last_painted_.isNull();
        last_painted_ = shown;
    }
    if (!changed_) return false;
    QPainter painter(this);
    const KeptGlyphs& glyphs = glyphs_.For(font(), painter.device());
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    return glyphs.Draw(painter, contentsRect(), static_cast<int>(flags), shown);
}

}  // namespace ostrane
