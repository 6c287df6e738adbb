// Numbers' texts drawn without a text layout: the grid's cells show only digits, signs, points,
// exponents and the ellipsis of a cut text, and laying out each such text anew (itemising,
// shaping, breaking the line) was most of the cost of repainting a changed cell. The glyphs of
// those characters and their advances, kerning between every pair included, are taken once per
// font from one layout of a text that holds every pair; a text is then drawn as the glyph run
// QPainter::drawText would make of it, at the same positions, so the pixels are the same.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QRect>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

class QPainter;

namespace ostrane {

class DigitGlyphs {
  public:
    // The characters a number's text is made of.
    static constexpr char16_t kCharacters[] = u"0123456789-+.E\u2026";
    static constexpr int kCount = static_cast<int>(std::size(kCharacters)) - 1;

    // For the font as a painter on `device` would use it. Usable() is false where the font
    // lacks one of the characters or shapes them other than pair by pair.
    DigitGlyphs(const QFont& font, const QPaintDevice* device);
    bool Usable() const { return usable_; }
    const QFont& Font() const { return font_; }

    // The text's width as QFontMetrics(font).horizontalAdvance gives it, for the font given to
    // the constructor; nothing where a character is not one of ours, or where the font's own
    // metrics are not the device's (another resolution).
    std::optional<int> Width(QStringView text) const;

    // Draws the text as painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, text) does,
    // in the painter's pen. False, with nothing drawn, where that call would do more than put
    // one run of these glyphs (a character not ours, a text too wide or too tall for the room,
    // a painter that scales or turns); the caller then draws the text itself.
    bool DrawRight(QPainter& painter, const QRect& room, QStringView text) const;

  private:
    // The index of a character among kCharacters, or -1.
    static int IndexOf(char16_t c);
    // Advances in 1/64 pixel, and the width, of the glyphs of a text; false for a character
    // not ours.
    bool Advances(QStringView text, int* index, int64_t* x, int64_t* width) const;

    QFont font_;
    QRawFont raw_;
    bool usable_ = false;
    bool metrics_alike_ = false;  // the font measures as it draws on the device
    std::array<quint32, kCount> glyph_{};
    // The advance of a character followed by nothing and by each other one, in 1/64 pixel.
    std::array<int64_t, kCount> alone_{};
    std::array<std::array<int64_t, kCount>, kCount> before_{};
    int64_t line_height_ = 0;  // ascent and descent, in 1/64 pixel
    int64_t ascent_ = 0;
};

}  // namespace ostrane
