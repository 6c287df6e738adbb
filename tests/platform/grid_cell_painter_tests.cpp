// The rule that cuts a cell's text too wide for its column, without a grid: measured here in
// whole characters, so that each expected cut follows from the rule by counting.
#include <gtest/gtest.h>

#include <QString>

#include "platform/grid_cell_painter.h"

namespace ostrane {
namespace {

// Every character one unit wide, the ellipsis too.
int Characters(const QString& text) {
    return static_cast<int>(text.size());
}

// Each case's width is in characters. The rule keeps as many characters as fit beside the "…":
// an exponent whole with the start before it, or else both ends, the start getting the odd one.
TEST(CutText, KeepsTheStartTheEndOrTheExponentAroundAnEllipsis) {
    struct Case {
        const char* text;
        int width;
        const char* shown;
    } cases[] = {
        {"-1234567891", 11, "-1234567891"},  // fits
        {"-1234567891", 10, "-1234…7891"},   // 9 kept: 5 before, 4 after
        {"-1234567891", 8, "-123…891"},      // 7 kept: the odd one goes to the start
        {"-1234567891", 3, "-…1"},
        {"-1234567891", 2, "-…"},
        {"123456789", 7, "123…789"},
        {"1.234568E+07", 12, "1.234568E+07"},
        {"1.234568E+07", 11, "1.2345…E+07"},  // 6 kept, 1, 4 of the exponent
        {"1.234568E+07", 8, "1.2…E+07"},
        {"-1.234568E-07", 7, "-1…E-07"},
        {"-1.234568E-07", 6, "-…E-07"},
        // No room for the exponent beside a first character: both ends, as any text.
        {"1.234568E+07", 5, "1.…07"},
        {"1.234568E+07", 4, "1.…7"},
        // Nothing but the ellipsis fits.
        {"-1234567891", 1, "…"},
        {"-1234567891", 0, "…"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(CutText(QString::fromUtf8(c.text), c.width, Characters).toStdString(), c.shown);
    }
}

// Widths come from the measure, not from counting characters: with wide digits, fewer fit.
TEST(CutText, MeasuresWithTheGivenAdvance) {
    auto wide_digits = [](const QString& text) {
        int width = 0;
        for (const QChar ch : text)
            width += ch.isDigit() ? 3 : 1;
        return width;
    };
    // "-1…91" is 1 + 3 + 1 + 6 = 11 wide; "-12…91" would be 14.
    EXPECT_EQ(CutText(QStringLiteral("-1234567891"), 13, wide_digits).toStdString(), "-1…91");
    EXPECT_EQ(CutText(QStringLiteral("-1234567891"), 14, wide_digits).toStdString(), "-12…91");
}

}  // namespace
}  // namespace ostrane
