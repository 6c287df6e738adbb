// Texts drawn as glyph runs must be drawText's pixels exactly, and their widths the font
// metrics' widths: every pair of the characters of a number's text and of the readout's, and
// seeded random texts, in rooms of odd and even sizes at several places, with each alignment
// the grid and the readout use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <random>
#include <string>
#include <vector>

#include "platform/kept_glyphs.h"
#include "platform/run_label.h"

namespace ostrane {
namespace {

constexpr int kWidth = 96, kHeight = 40;

QImage Blank() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    return image;
}

struct Drawn {
    QImage by_text, by_run;
    bool ran = false;
};

// What is drawn: a character set and the alignment of its texts in their rooms.
struct Use {
    const char16_t* characters;
    int flags;
    int Count() const { return static_cast<int>(std::char_traits<char16_t>::length(characters)); }
};
const Use kUses[] = {{KeptGlyphs::kNumberCharacters, Qt::AlignRight | Qt::AlignVCenter},
                     {KeptGlyphs::kReadoutCharacters, Qt::AlignLeft | Qt::AlignTop}};

// The same text in the same room, once by drawText and once as a glyph run.
Drawn DrawBoth(const QFont& font, const Use& use, const QString& text, const QRect& room,
               QPoint shift = {}) {
    Drawn d{Blank(), Blank()};
    {
        QPainter p(&d.by_text);
        p.translate(shift);
        p.setFont(font);
        p.setPen(QColor(20, 40, 160));
        p.drawText(room, use.flags, text);
    }
    QPainter p(&d.by_run);
    p.translate(shift);
    p.setFont(font);
    p.setPen(QColor(20, 40, 160));
    const KeptGlyphs glyphs(font, &d.by_run, use.characters);
    d.ran = glyphs.Draw(p, room, use.flags, text);
    return d;
}

QString Characters(const Use& use, const std::vector<int>& picks) {
    QString text;
    for (int c : picks)
        text.append(QChar(use.characters[c]));
    return text;
}

std::vector<QFont> Fonts() {
    std::vector<QFont> fonts = {QApplication::font()};
    QFont bigger = QApplication::font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    fonts.push_back(bigger);
    QFont bold = QApplication::font();
    bold.setBold(true);
    fonts.push_back(bold);
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Serif"))) {
        fonts.emplace_back(QStringLiteral("Liberation Serif"), 11);
    }
    return fonts;
}

// Rooms of odd and even heights, as high as a grid row's or a little more, and at odd places,
// so that the half of the spare height and the right end fall between pixels.
std::vector<QRect> Rooms(const QFont& font) {
    const int h = QFontMetrics(font).height();
    return {{3, 0, 60, h + 3}, {8, 2, 77, h + 4}, {0, 1, 95, h + 5}};
}

TEST(KeptGlyphs, EveryPairIsDrawnAsDrawTextDrawsIt) {
    QImage probe = Blank();
    for (const Use& use : kUses) {
        for (const QFont& font : Fonts()) {
            SCOPED_TRACE(font.toString().toStdString());
            const KeptGlyphs glyphs(font, &probe, use.characters);
            ASSERT_TRUE(glyphs.Usable());
            const QFontMetrics fm(font);
            for (int a = 0; a < use.Count(); ++a) {
                for (int b = -1; b < use.Count(); ++b) {
                    const QString text = b < 0 ? Characters(use, {a}) : Characters(use, {a, b});
                    SCOPED_TRACE(text.toStdString());
                    const QRect room = Rooms(font)[(a + b + 1) % 3];
                    const Drawn d = DrawBoth(font, use, text, room);
                    ASSERT_TRUE(d.ran);
                    ASSERT_EQ(d.by_run, d.by_text);
                    ASSERT_EQ(glyphs.Width(text), fm.horizontalAdvance(text));
                }
            }
        }
    }
}

TEST(KeptGlyphs, RandomTextsAreDrawnAndMeasuredAsTheTextLayoutDoes) {
    std::mt19937 random(20240611);
    QImage probe = Blank();
    for (const Use& use : kUses) {
        for (const QFont& font : Fonts()) {
            SCOPED_TRACE(font.toString().toStdString());
            const KeptGlyphs glyphs(font, &probe, use.characters);
            const QFontMetrics fm(font);
            std::uniform_int_distribution<int> length(1, 14), pick(0, use.Count() - 1);
            for (int n = 0; n < 300; ++n) {
                std::vector<int> picks(static_cast<size_t>(length(random)));
                for (int& c : picks)
                    c = pick(random);
                const QString text = Characters(use, picks);
                SCOPED_TRACE(text.toStdString());
                ASSERT_EQ(glyphs.Width(text), fm.horizontalAdvance(text));
                const QRect room = Rooms(font)[n % 3];
                const Drawn d = DrawBoth(font, use, text, room, QPoint(n % 3, n % 2));
                ASSERT_TRUE(d.ran);
                ASSERT_EQ(d.by_run, d.by_text);
            }
        }
    }
}

// A text wider or taller than its room, as a long readout text is in its label, is clipped to
// the room exactly as drawText clips it, at every alignment.
TEST(KeptGlyphs, ATextThatOverflowsItsRoomIsClippedAsDrawTextClipsIt) {
    const QString texts[] = {QStringLiteral("x -1234.5  y 678.25   zoom 3000   dx 1.25  dy -0.5"),
                             QStringLiteral("-1.234568E+07")};
    const int horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    const int vertical[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter};
    int cases = 0, inked = 0;  // a room may clip a text to nothing at all, but not most
    for (const QFont& font : Fonts()) {
        SCOPED_TRACE(font.toString().toStdString());
        const int h = QFontMetrics(font).height();
        const QRect rooms[] = {{5, 3, 41, h + 2}, {7, 4, 300, h / 2}, {2, 6, 33, h - 3}};
        for (const QString& text : texts) {
            for (const QRect& room : rooms) {
                for (const int across : horizontal) {
                    for (const int down : vertical) {
                        SCOPED_TRACE(text.toStdString() + " in " + std::to_string(room.width()) +
                                     "x" + std::to_string(room.height()) + " flags " +
                                     std::to_string(across | down));
                        const Use use{KeptGlyphs::kReadoutCharacters, across | down};
                        const Drawn d = DrawBoth(font, use, text, room, QPoint(1, 2));
                        ASSERT_TRUE(d.ran);
                        ASSERT_EQ(d.by_run, d.by_text);
                        ++cases;
                        inked += d.by_run != Blank();
                    }
                }
            }
        }
    }
    EXPECT_GT(inked, cases * 3 / 4);
}

// Where drawText would do more than put one run (other characters, other flags, a painter that
// scales), the glyphs draw nothing and leave it to drawText.
TEST(KeptGlyphs, LeavesToDrawTextWhatARunCannotDrawAlike) {
    const QFont font = QApplication::font();
    QImage image = Blank();
    const KeptGlyphs glyphs(font, &image, KeptGlyphs::kNumberCharacters);
    QPainter p(&image);
    p.setFont(font);
    const QRect room(0, 0, 60, 19);
    constexpr int kAlign = Qt::AlignRight | Qt::AlignVCenter;
    for (const QString& text : {QStringLiteral("NaN"), QStringLiteral("-Infinity"),
                                QStringLiteral("1 2"), QString(), QStringLiteral("1e5")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(glyphs.Draw(p, room, kAlign, text));
        EXPECT_FALSE(glyphs.Width(text).has_value() && !text.isEmpty());
    }
    EXPECT_FALSE(glyphs.Draw(p, room, kAlign | Qt::TextShowMnemonic, QStringLiteral("1")));
    QFont other = font;
    other.setItalic(true);
    p.setFont(other);
    EXPECT_FALSE(glyphs.Draw(p, room, kAlign, QStringLiteral("1")));
    p.setFont(font);
    p.scale(2, 2);
    EXPECT_FALSE(glyphs.Draw(p, room, kAlign, QStringLiteral("1")));
    p.end();
    EXPECT_EQ(image, Blank());
}

// The cache gives the glyphs of the font and device it is asked for: a new font or a device of
// another resolution gets glyphs of its own, which draw as drawText does there.
TEST(GlyphCache, MakesTheGlyphsAnewForANewFontOrResolution) {
    GlyphCache cache(KeptGlyphs::kNumberCharacters);
    QFont bigger = QApplication::font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    QImage plain(300, 100, QImage::Format_RGB32);
    plain.fill(QColor(255, 255, 255));
    QImage dense = plain.copy();
    dense.setDotsPerMeterX(plain.dotsPerMeterX() * 2);
    dense.setDotsPerMeterY(plain.dotsPerMeterY() * 2);
    const QString text = QStringLiteral("-1234.568");
    const QRect room(2, 1, 290, 96);
    constexpr int kAlign = Qt::AlignRight | Qt::AlignVCenter;
    struct Step {
        QFont font;
        bool dense;
    } steps[] = {{QApplication::font(), false},
                 {bigger, false},
                 {bigger, true},
                 {QApplication::font(), true},
                 {QApplication::font(), false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.font.pointSizeF()) + (step.dense ? " dense" : ""));
        QImage by_text = (step.dense ? dense : plain).copy();
        QImage by_run = by_text.copy();
        {
            QPainter p(&by_text);
            p.setFont(step.font);
            p.drawText(room, kAlign, text);
        }
        QPainter p(&by_run);
        p.setFont(step.font);
        ASSERT_TRUE(cache.For(step.font, &by_run).Draw(p, room, kAlign, text));
        p.end();
        EXPECT_EQ(by_run, by_text);
        if (!step.dense) {
            EXPECT_EQ(cache.For(step.font, &by_run).Width(text),
                      QFontMetrics(step.font).horizontalAdvance(text));
        }
    }
}

// The readout's label shows every text as a plain QLabel of the same size and settings does,
// whether its glyphs draw the text or it leaves the text to QLabel.
TEST(RunLabel, ShowsItsTextsAsQLabelDoes) {
    QWidget window;
    window.resize(400, 60);
    RunLabel run(&window);
    QLabel plain(&window);
    for (QLabel* label : {static_cast<QLabel*>(&run), &plain})
        label->setGeometry(0, 0, 361, 17);
    window.show();
    const QString texts[] = {QStringLiteral("x 1234.568  y -0.5   zoom 3000"),
                             QStringLiteral("zoom 10"),
                             QStringLiteral("x 1E+30  y -7E-05   zoom 1"),
                             QStringLiteral("x NaN  y 1   zoom 5"), QStringLiteral("x & y")};
    const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignTop,
                                        Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
                                        Qt::AlignLeft | Qt::AlignBottom};
    for (const Qt::Alignment alignment : alignments) {
        for (const QString& text : texts) {
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(text.toStdString() + (enabled ? "" : ", disabled"));
                for (QLabel* label : {static_cast<QLabel*>(&run), &plain}) {
                    label->setAlignment(alignment);
                    label->setText(text);
                    label->setEnabled(enabled);
                }
                ASSERT_EQ(run.grab().toImage(), plain.grab().toImage());
                // The readout's own texts, enabled, are the glyphs' to draw once the first
                // text has changed.
                const bool ours = enabled && !text.contains(u'N') && !text.contains(u'&') &&
                                  (alignment != alignments[0] || text != texts[0]);
                EXPECT_EQ(run.DrewRun(), ours);
            }
        }
    }
}

}  // namespace
}  // namespace ostrane
