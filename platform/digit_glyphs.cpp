#include "digit_glyphs.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace ostrane {

namespace {

// A text is laid out as QPainter::drawText lays out one line: left to right, never broken.
struct OneLine {
    QTextLayout layout;
    QTextLine line;
    OneLine(const QString& text, const QFont& font, const QPaintDevice* device)
        : layout(text, font, device) {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        line = layout.createLine();
        if (line.isValid()) line.setLineWidth(0x01000000);
        layout.endLayout();
    }
};

// Positions and metrics of laid out text are whole 1/64 pixels.
int64_t Sixtyfourths(qreal v) {
    return std::llround(v * 64);
}

constexpr int kMaxLength = 64;

}  // namespace

DigitGlyphs::DigitGlyphs(const QFont& font, const QPaintDevice* device) : font_(font, device) {
    // Every ordered pair of our characters side by side: the distance from the first glyph of
    // a pair to the second is the first's advance before the second, kerning included.
    QString pairs;
    for (int a = 0; a < kCount; ++a) {
        for (int b = 0; b < kCount; ++b) {
            pairs.append(QChar(kCharacters[a]));
            pairs.append(QChar(kCharacters[b]));
        }
    }
    const OneLine all(pairs, font_, device);
    if (!all.line.isValid()) return;
    const QList<QGlyphRun> runs = all.layout.glyphRuns();
    if (runs.size() != 1) return;  // another font stands in for a character
    const QGlyphRun& run = runs.front();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> at = run.positions();
    if (glyphs.size() != pairs.size() || at.size() != pairs.size()) return;
    raw_ = run.rawFont();
    for (int i = 0; i < pairs.size(); ++i) {
        const int pair = i / 2, first = pair / kCount, second = pair % kCount;
        const int c = i % 2 == 0 ? first : second;
        if (glyphs[i] == 0 || at[i].y() != at[0].y()) return;
        if (glyph_[c] == 0) glyph_[c] = glyphs[i];
        if (glyphs[i] != glyph_[c]) return;  // a character shaped by its neighbours
        if (i % 2 == 0) before_[first][second] = Sixtyfourths(at[i + 1].x() - at[i].x());
    }
    // A character alone, as the last of a text: its advance without kerning, and the line's
    // height, which the font gives and no character may change.
    for (int c = 0; c < kCount; ++c) {
        const OneLine one(QString(QChar(kCharacters[c])), font_, device);
        if (!one.line.isValid() || one.line.glyphRuns().size() != 1) return;
        alone_[c] = Sixtyfourths(one.line.naturalTextWidth());
        const int64_t ascent = Sixtyfourths(one.line.ascent());
        const int64_t height = ascent + Sixtyfourths(one.line.descent());
        if (c > 0 && (ascent != ascent_ || height != line_height_)) return;
        ascent_ = ascent;
        line_height_ = height;
    }
    if (Sixtyfourths(all.line.ascent()) != ascent_) return;
    usable_ = true;
    const QFontInfo given(font), drawn(font_);
    metrics_alike_ = given.pixelSize() == drawn.pixelSize() &&
                     QFontMetricsF(font).height() == QFontMetricsF(font_).height();
}

int DigitGlyphs::IndexOf(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    for (int i = 10; i < kCount; ++i) {
        if (kCharacters[i] == c) return i;
    }
    return -1;
}

bool DigitGlyphs::Advances(QStringView text, int* index, int64_t* x, int64_t* width) const {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        index[i] = IndexOf(text[i].unicode());
        if (index[i] < 0) return false;
    }
    int64_t pen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        x[i] = pen;
        pen += i + 1 < n ? before_[index[i]][index[i + 1]] : alone_[index[i]];
    }
    *width = pen;
    return true;
}

std::optional<int> DigitGlyphs::Width(QStringView text) const {
    if (!usable_ || !metrics_alike_ || text.size() > kMaxLength) return std::nullopt;
    if (text.isEmpty()) return 0;
    int index[kMaxLength];
    int64_t x[kMaxLength], width = 0;
    if (!Advances(text, index, x, &width)) return std::nullopt;
    return static_cast<int>((width + 32) >> 6);  // to the nearest pixel, halves up
}

bool DigitGlyphs::DrawRight(QPainter& painter, const QRect& room, QStringView text) const {
    if (!usable_ || text.isEmpty() || text.size() > kMaxLength) return false;
    // Our characters read left to right in any paragraph but a right-to-left one.
    if (painter.layoutDirection() == Qt::RightToLeft) return false;
    if (painter.font() != font_) return false;
    // Glyphs are placed in device pixels: only a move by whole pixels keeps their places.
    const QTransform& device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
        device.dy() != std::floor(device.dy())) {
        return false;
    }
    int index[kMaxLength];
    int64_t x[kMaxLength], width = 0;
    if (!Advances(text, index, x, &width)) return false;
    // drawText puts the line's top at half the room's spare height and its end at the room's
    // right, in floating point, and takes both to 1/64 pixel towards zero; a line that does not
    // fit is clipped to the room, which a glyph run is not.
    const QRectF r(room);
    const qreal xoff = r.width() - static_cast<qreal>(width) / 64;
    const qreal yoff = (r.height() - static_cast<qreal>(line_height_) / 64) / 2;
    if (xoff < 0 || yoff < 0) return false;
    const auto left = static_cast<int64_t>((r.x() + xoff) * 64);
    const auto top = static_cast<int64_t>((r.y() + yoff) * 64);
    const qreal baseline = static_cast<qreal>(top + ascent_) / 64;
    QList<quint32> glyphs(text.size());
    QList<QPointF> positions(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        glyphs[i] = glyph_[index[i]];
        positions[i] = QPointF(static_cast<qreal>(left + x[i]) / 64, baseline);
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

}  // namespace ostrane
