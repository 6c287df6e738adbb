/*
 * Paints one grid cell: the model's background if it gives one, then the text, right-aligned
 * within the margins and cut to fit. The same kept glyphs first measure the candidate cuts and
 * then draw the chosen one, and both steps fall back to Qt's own text calls where the glyphs
 * cannot serve.
 */
#include "platform/grid_cell_painter.h"

#include <QPainter>

namespace ostrane {

namespace {

constexpr int kCellMargin = 3;

}  // namespace

QRect CellTextRoom(const QRect& cell) {
    // A cell 60 pixels wide leaves 54 for its text.
    return cell.adjusted(kCellMargin, 0, -kCellMargin, 0);
}

QString CellText(const QString& text, const QFontMetrics& fm, int width, const KeptGlyphs* glyphs) {
    // A text that would fit even in the font's widest characters needs no measuring.
    if (text.size() * fm.maxWidth() <= width) return text;
    return CutText(text, width, [&](const QString& s) {
        // Width gives nothing for a text holding a character that is not kept, so each candidate
        // cut may be measured either way.
        if (glyphs) {
            if (const std::optional<int> w = glyphs->Width(s)) return *w;
        }
        return fm.horizontalAdvance(s);
    });
}

void GridCellPainter::paint(QPainter* p, const QStyleOptionViewItem& o,
                            const QModelIndex& i) const {
    if (const QVariant bg = i.data(Qt::BackgroundRole); bg.isValid()) {
        p->fillRect(o.rect, bg.value<QBrush>());
    }
    const QVariant fg = i.data(Qt::ForegroundRole);
    const auto group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    p->setPen(fg.isValid() ? fg.value<QBrush>().color() : o.palette.color(group, QPalette::Text));
    p->setFont(o.font);
    const QString text = i.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;  // an empty cell has no text to draw, nor glyphs to keep
    const QRect room = CellTextRoom(o.rect);
    const KeptGlyphs& glyphs = glyphs_.For(o.font, p->device());
    constexpr int kAlign = Qt::AlignRight | Qt::AlignVCenter;
    const QString shown = CellText(text, QFontMetrics(o.font), room.width(), &glyphs);
    if (!glyphs.Draw(*p, room, kAlign, shown)) p->drawText(room, kAlign, shown);
}

}  // namespace ostrane
