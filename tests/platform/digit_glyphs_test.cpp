// Numbers drawn as glyph runs must be drawText's pixels exactly, and their widths the font
// metrics' widths: every pair of the characters a number's text has, and seeded random texts,
// in rooms of odd and even sizes at several places.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <random>
#include <string>
#include <vector>

#include "digit_glyphs.h"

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

// The same text in the same room, once by drawText and once as a glyph run.
Drawn DrawBoth(const QFont& font, const QString& text, const QRect& room, QPoint shift = {}) {
    Drawn d{Blank(), Blank()};
    {
        QPainter p(&d.by_text);
        p.translate(shift);
        p.setFont(font);
        p.setPen(QColor(20, 40, 160));
        p.drawText(room, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    QPainter p(&d.by_run);
    p.translate(shift);
    p.setFont(font);
    p.setPen(QColor(20, 40, 160));
    const DigitGlyphs glyphs(font, &d.by_run);
    d.ran = glyphs.DrawRight(p, room, text);
    return d;
}

QString Characters(const std::vector<int>& picks) {
    QString text;
    for (int c : picks)
        text.append(QChar(DigitGlyphs::kCharacters[c]));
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

TEST(DigitGlyphs, EveryPairIsDrawnAsDrawTextDrawsIt) {
    for (const QFont& font : Fonts()) {
        SCOPED_TRACE(font.toString().toStdString());
        QImage probe = Blank();
        ASSERT_TRUE(DigitGlyphs(font, &probe).Usable());
        const QFontMetrics fm(font);
        for (int a = 0; a < DigitGlyphs::kCount; ++a) {
            for (int b = -1; b < DigitGlyphs::kCount; ++b) {
                const QString text = b < 0 ? Characters({a}) : Characters({a, b});
                SCOPED_TRACE(text.toStdString());
                const QRect room = Rooms(font)[(a + b + 1) % 3];
                const Drawn d = DrawBoth(font, text, room);
                ASSERT_TRUE(d.ran);
                ASSERT_EQ(d.by_run, d.by_text);
                ASSERT_EQ(DigitGlyphs(font, &probe).Width(text), fm.horizontalAdvance(text));
            }
        }
    }
}

TEST(DigitGlyphs, RandomNumbersAreDrawnAndMeasuredAsTheTextLayoutDoes) {
    std::mt19937 random(20240611);
    QImage probe = Blank();
    for (const QFont& font : Fonts()) {
        SCOPED_TRACE(font.toString().toStdString());
        const DigitGlyphs glyphs(font, &probe);
        const QFontMetrics fm(font);
        std::uniform_int_distribution<int> length(1, 12), pick(0, DigitGlyphs::kCount - 1);
        for (int n = 0; n < 300; ++n) {
            std::vector<int> picks(static_cast<size_t>(length(random)));
            for (int& c : picks)
                c = pick(random);
            const QString text = Characters(picks);
            SCOPED_TRACE(text.toStdString());
            ASSERT_EQ(glyphs.Width(text), fm.horizontalAdvance(text));
            const QRect room = Rooms(font)[n % 3];
            const Drawn d = DrawBoth(font, text, room, QPoint(n % 3, n % 2));
            if (fm.horizontalAdvance(text) <= room.width() - 1) {
                ASSERT_TRUE(d.ran);
            }
            if (d.ran) {
                ASSERT_EQ(d.by_run, d.by_text);
            }
        }
    }
}

// Where drawText would do more than put one run (other characters, a text that overflows its
// room and is clipped, a painter that scales), the glyphs draw nothing and leave it to drawText.
TEST(DigitGlyphs, LeavesToDrawTextWhatARunCannotDrawAlike) {
    const QFont font = QApplication::font();
    QImage image = Blank();
    const DigitGlyphs glyphs(font, &image);
    QPainter p(&image);
    p.setFont(font);
    const QRect room(0, 0, 60, 19);
    for (const QString& text : {QStringLiteral("NaN"), QStringLiteral("-Infinity"),
                                QStringLiteral("1 2"), QString(), QStringLiteral("1e5")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(glyphs.DrawRight(p, room, text));
        EXPECT_FALSE(glyphs.Width(text).has_value() && !text.isEmpty());
    }
    EXPECT_FALSE(glyphs.DrawRight(p, QRect(0, 0, 4, 19), QStringLiteral("123456")));
    EXPECT_FALSE(glyphs.DrawRight(p, QRect(0, 0, 60, 3), QStringLiteral("1")));
    p.scale(2, 2);
    EXPECT_FALSE(glyphs.DrawRight(p, room, QStringLiteral("1")));
    p.end();
    EXPECT_EQ(image, Blank());
}

}  // namespace
}  // namespace ostrane
