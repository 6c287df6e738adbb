// How a list grid's cells are painted: their text in the room the cell leaves it, cut in the
// middle when too wide, and numbers drawn as runs of glyphs kept for the font.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include "platform/kept_glyphs.h"

namespace ostrane {

// The room a cell's text has: the cell less a margin on either side.
QRect CellTextRoom(const QRect& cell);

// A text as it fits a width: whole when it fits; otherwise with "…" in place of characters in
// the middle, keeping the start (the sign and the first digits) and an exponent whole, so that
// a number too wide for its cell never reads as another number. Without an exponent, or without
// room for one, as many characters from both ends as fit, the start getting the odd one; "…"
// alone when nothing more fits. `advance(QString)` gives a text's width in the same units as
// `width`.
template <typename Advance>
QString CutText(const QString& text, int width, Advance advance) {
    if (advance(text) <= width) return text;
    const QString ellipsis(QChar(0x2026));
    const qsizetype e = text.lastIndexOf(QLatin1Char('E'));
    if (e > 0) {
        const QString exponent = text.mid(e);
        for (qsizetype keep = e - 1; keep >= 1; --keep) {
            const QString shown = text.left(keep) + ellipsis + exponent;
            if (advance(shown) <= width) return shown;
        }
    }
    for (qsizetype keep = text.size() - 1; keep >= 1; --keep) {
        const QString shown = text.left((keep + 1) / 2) + ellipsis + text.right(keep / 2);
        if (advance(shown) <= width) return shown;
    }
    return ellipsis;
}

// The text as a cell whose text room is `width` pixels wide shows it in the font of `fm`,
// measured with the same font's kept glyphs where they know the text.
QString CellText(const QString& text, const QFontMetrics& fm, int width,
                 const KeptGlyphs* glyphs = nullptr);

// Cells are painted plainly and straight: the highlight comes from the model, and there is no
// focus frame or hover mark, since the grid has no current cell of Qt's kind. Drawing the text
// without the style's item layout, and numbers as runs of glyphs kept for the font, keeps the
// repaint of a changed cell cheap during a drag.
class GridCellPainter : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

  private:
    mutable GlyphCache glyphs_{KeptGlyphs::kNumberCharacters};
};

}  // namespace ostrane
