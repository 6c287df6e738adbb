#include "platform/kept_glyphs.h"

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

constexpr int kMaxLength = 128;

}  // namespace

KeptGlyphs::KeptGlyphs(const QFont& font, const QPaintDevice* device, QStringView characters)
    : characters_(characters.toString()), font_(font, device) {
    const auto count = static_cast<int>(characters_.size());
    if (count == 0 || count > kMaxCharacters) return;
    ascii_.fill(-1);
    for (int c = count - 1; c >= 0; --c) {
        if (characters_[c].unicode() < ascii_.size()) {
            ascii_[characters_[c].unicode()] = static_cast<int8_t>(c);
        }
    }
    // Every ordered pair of our characters side by side: the distance from the first glyph of
    // a pair to the second is the first's advance before the second, kerning included.
    QString pairs;
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            pairs.append(characters_[a]);
            pairs.append(characters_[b]);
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
    glyph_.assign(static_cast<size_t>(count), 0);
    alone_.assign(static_cast<size_t>(count), 0);
    before_.assign(static_cast<size_t>(count) * count, 0);
    for (int i = 0; i < pairs.size(); ++i) {
        const int pair = i / 2, first = pair / count, second = pair % count;
        const int c = i % 2 == 0 ? first : second;
        if (glyphs[i] == 0 || at[i].y() != at[0].y()) return;
        if (glyph_[c] == 0) glyph_[c] = glyphs[i];
        if (glyphs[i] != glyph_[c]) return;  // a character shaped by its neighbours
        if (i % 2 == 0) before_[pair] = Sixtyfourths(at[i + 1].x() - at[i].x());
    }
    // A character alone, as the last of a text: its advance without kerning, and the line's
    // height, which the font gives and no character may change.
    for (int c = 0; c < count; ++c) {
        const OneLine one(QString(characters_[c]), font_, device);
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

int KeptGlyphs::IndexOf(char16_t c) const {
    if (c < ascii_.size()) return ascii_[c];
    return static_cast<int>(characters_.indexOf(QChar(c)));
}

bool KeptGlyphs::Advances(QStringView text, int* index, int64_t* x, int64_t* width) const {
    const qsizetype n = text.size();
    const auto count = static_cast<int>(characters_.size());
    for (qsizetype i = 0; i < n; ++i) {
        index[i] = IndexOf(text[i].unicode());
        if (index[i] < 0) return false;
    }
    int64_t pen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        x[i] = pen;
        pen += i + 1 < n ? before_[static_cast<size_t>(index[i]) * count + index[i + 1]]
                         : alone_[static_cast<size_t>(index[i])];
    }
    *width = pen;
    return true;
}

std::optional<int> KeptGlyphs::Width(QStringView text) const {
    if (!usable_ || !metrics_alike_ || text.size() > kMaxLength) return std::nullopt;
    if (text.isEmpty()) return 0;
    int index[kMaxLength];
    int64_t x[kMaxLength], width = 0;
    if (!Advances(text, index, x, &width)) return std::nullopt;
    return static_cast<int>((width + 32) >> 6);  // to the nearest pixel, halves up
}

bool KeptGlyphs::Draw(QPainter& painter, const QRect& room, int flags, QStringView text) const {
    constexpr int kHorizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
    constexpr int kVertical = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;
    if (!usable_ || text.isEmpty() || text.size() > kMaxLength) return false;
    // Absolute alignment differs from the plain one only right to left.
    if ((flags & ~(kHorizontal | kVertical | Qt::AlignAbsolute)) != 0) return false;
    // Our characters read left to right in any paragraph but a right-to-left one.
    if (painter.layoutDirection() == Qt::RightToLeft || painter.font() != font_) return false;
    // Glyphs are placed in device pixels: only a move by whole pixels keeps their places.
    const QTransform& device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
        device.dy() != std::floor(device.dy())) {
        return false;
    }
    int index[kMaxLength];
    int64_t x[kMaxLength], width = 0;
    if (!Advances(text, index, x, &width)) return false;
    // drawText places the line in the room by its alignment, in floating point, and takes the
    // place to 1/64 pixel towards zero; a line that does not fit is clipped to the room.
    const QRectF r(room);
    const qreal spare_x = r.width() - static_cast<qreal>(width) / 64;
    const qreal spare_y = r.height() - static_cast<qreal>(line_height_) / 64;
    const qreal xoff = flags & Qt::AlignRight     ? spare_x
                       : flags & Qt::AlignHCenter ? spare_x / 2
                                                  : 0;
    const qreal yoff = flags & Qt::AlignBottom    ? spare_y
                       : flags & Qt::AlignVCenter ? spare_y / 2
                                                  : 0;
    const auto left = static_cast<int64_t>((r.x() + xoff) * 64);
    const auto top = static_cast<int64_t>((r.y() + yoff) * 64);
    const qreal baseline = static_cast<qreal>(top + ascent_) / 64;
    QList<quint32> glyphs(text.size());
    QList<QPointF> positions(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        glyphs[i] = glyph_[static_cast<size_t>(index[i])];
        positions[i] = QPointF(static_cast<qreal>(left + x[i]) / 64, baseline);
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    if (spare_x < 0 || spare_y < 0) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    } else {
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return true;
}

const KeptGlyphs& GlyphCache::For(const QFont& font, const QPaintDevice* device) {
    const int dpi = device->logicalDpiY();
    if (!glyphs_ || font_ != font || dpi_ != dpi) {
        glyphs_.emplace(font, device, characters_);
        font_ = font;
        dpi_ = dpi;
    }
    return *glyphs_;
}

}  // namespace ostrane
