#include "ui/caption_frame.h"

#include <QPainter>
#include <QRegion>
#include <QStyle>

namespace ostrane {

namespace {

// The caption starts where the controls inside start (120 twips), with a gap in the line on
// either side of it.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionGap = 2;

}  // namespace

void CaptionFrame::SetBoldCaption(bool bold) {
    bold_caption_ = bold;
    update();
}

QFont CaptionFrame::CaptionFont() const {
    QFont caption = font();
    if (bold_caption_) caption.setBold(true);
    return caption;
}

QRect CaptionFrame::CaptionRect() const {
    const QFontMetrics fm(CaptionFont());
    const QString caption = QString(title()).remove(QLatin1Char('&'));
    return QRect(kCaptionLeft, 0, fm.horizontalAdvance(caption), fm.height());
}

int CaptionFrame::LineY() const {
    const QRect caption = CaptionRect();
    return caption.top() + caption.height() / 2;
}

// An etched rectangle, a dark line with a light one inside it, broken where the caption stands.
void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect caption = CaptionRect();
    const QRect line(0, LineY(), width() - 1, height() - 1 - LineY());
    if (!title().isEmpty()) {
        painter.setClipRegion(QRegion(rect()).subtracted(QRect(
            caption.left() - kCaptionGap, 0, caption.width() + 2 * kCaptionGap, line.top() + 2)));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(line.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(line.adjusted(1, 1, 0, 0));
    painter.setClipping(false);
    painter.setFont(CaptionFont());
    style()->drawItemText(&painter, caption,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

}  // namespace ostrane
