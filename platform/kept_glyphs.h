// Short texts of a few characters drawn without a text layout: the grid's cells show only
// digits, signs, points, exponents and the ellipsis of a cut text, the readout little more, and
// laying out each such text anew (itemising, shaping, breaking the line) was most of the cost of
// repainting a changed cell. The glyphs of a small set of characters and their advances, the
// kerning between every pair included, are taken once per font from one layout of a text that
// holds every pair; a text of those characters is then drawn as the glyph run QPainter::drawText
// would make of it, at the same positions, so the pixels are the same.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QRect>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace ostrane {

class KeptGlyphs {
  public:
    // The characters of a number's text, and of the cursor readout's.
    static constexpr char16_t kNumberCharacters[] = u"0123456789-+.E\u2026";
    static constexpr char16_t kReadoutCharacters[] = u"0123456789-+.E xyzomdwh";

    // The glyphs of `characters` (at most 32) in the font as a painter on `device` uses it.
    // Usable() is false where the font lacks one of them or shapes them other than pair by pair.
    KeptGlyphs(const QFont& font, const QPaintDevice* device, QStringView characters);
    bool Usable() const { return usable_; }

    // The text's width as QFontMetrics(font).horizontalAdvance gives it, for the font given to
    // the constructor; nothing where a character is not one of ours, or where the font's own
    // metrics are not the device's (another resolution).
    std::optional<int> Width(QStringView text) const;

    // Draws the text as painter.drawText(room, flags, text) does, in the painter's pen, for
    // flags of a horizontal and a vertical alignment alone (absolute or not), clipped to the room
    // where it does not fit, as that call clips it. False, with nothing drawn, where that call
    // would do more than put one run of these glyphs (a character not ours, other flags, a
    // painter with another font or one that scales or turns, a right-to-left painter); the
    // caller then draws the text itself.
    bool Draw(QPainter& painter, const QRect& room, int flags, QStringView text) const;

  private:
    static constexpr int kMaxCharacters = 32;
    // The index of a character among ours, or -1.
    int IndexOf(char16_t c) const;
    // Each character's index and offset from the start in 1/64 pixel, and the text's width;
    // false for a character not ours.
    bool Advances(QStringView text, int* index, int64_t* x, int64_t* width) const;

    QString characters_;
    std::array<int8_t, 128> ascii_;  // the index of each of ours below 128, -1 for others
    QFont font_;
    QRawFont raw_;
    bool usable_ = false;
    bool metrics_alike_ = false;  // the font measures as it draws on the device
    std::vector<quint32> glyph_;
    // The advance of a character followed by nothing and by each other one, in 1/64 pixel.
    std::vector<int64_t> alone_;
    std::vector<int64_t> before_;  // [first * count + second]
    int64_t line_height_ = 0;      // ascent and descent, in 1/64 pixel
    int64_t ascent_ = 0;
};

// The glyphs of one set of characters for the font a painter draws with on its device, kept
// until the font or the device's resolution changes, then made anew: the one cache of kept
// glyphs, for the grid's cells and the readout alike.
class GlyphCache {
  public:
    explicit GlyphCache(QStringView characters) : characters_(characters.toString()) {}
    const KeptGlyphs& For(const QFont& font, const QPaintDevice* device);

  private:
    QString characters_;
    std::optional<KeptGlyphs> glyphs_;
    QFont font_;
    int dpi_ = 0;
};

}  // namespace ostrane
