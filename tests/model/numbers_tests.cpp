// The one rounding rule, number text, the map scale and reading typed numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "model/numbers.h"

namespace ostrane {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FormatFloat, ShowsAtMostSevenSignificantDigits) {
    const std::pair<float, const char*> cases[] = {
        {1500.0f, "1500"},
        {-0.5f, "-0.5"},
        {1234.5678f, "1234.568"},
        {0.1f, "0.1"},
        {100.0f, "100"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {1.234568e8f, "1.234568E+08"},
        {123456789.0f, "1.234568E+08"},
        {0.0001f, "0.0001"},
        {1.234e-5f, "1.234E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {kNaN, "NaN"},
        {-kNaN, "NaN"},
        {std::bit_cast<float>(0x7F800001u), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatFloat(value).view(), text) << text;
}

// Floats whose decimal expansion ends in a 5 just past the seventh digit lie exactly halfway:
// they round to the even seventh digit.
TEST(FormatFloat, RoundsExactTiesToTheEvenSeventhDigit) {
    const std::pair<float, const char*> cases[] = {
        {2048.0625f, "2048.062"},  // 2^11 + 2^-4
        {-2048.0625f, "-2048.062"},
        {2048.1875f, "2048.188"},  // 2^11 + 3 / 16: an odd seventh digit goes up
        {1234568.5f, "1234568"},
        {1234567.5f, "1234568"},
        {8388606.5f, "8388606"},  // the last binade with halves
        {8388607.5f, "8388608"},
        {0.00048828125f, "0.0004882812"},  // 2^-11
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatFloat(value).view(), text) << text;
}

// The text of every float is what the standard library's shortest-free conversion with seven
// significant digits gives ("%.7g": plain between 0.0001 and 9999999, exponent form elsewhere),
// with an upper-case "E". Sampled with seeded random mantissas in every binary exponent, with
// both signs and each binade's first and last float.
TEST(FormatFloat, AgreesWithToCharsAtSevenDigitsInEveryExponent) {
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> mantissa(0, 0x7FFFFF);
    for (uint32_t biased = 0; biased < 255; ++biased) {
        for (int i = 0; i < 600; ++i) {
            const uint32_t m = i == 0 ? 0 : i == 1 ? 0x7FFFFF : mantissa(random);
            const uint32_t sign = i % 2 == 0 ? 0 : 0x80000000u;
            const float value = std::bit_cast<float>(sign | biased << 23 | m);
            char buf[32];
            const auto res =
                std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
            std::string expected(buf, res.ptr);
            std::replace(expected.begin(), expected.end(), 'e', 'E');
            ASSERT_EQ(FormatFloat(value).view(), expected)
                << "bits 0x" << std::hex << std::bit_cast<uint32_t>(value);
        }
    }
}

TEST(FormatMapValue, FloorsTheExactProductWith255) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, "127"},
        {1.0f, "255"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-0.001f, "-1"},
        {static_cast<float>(-1.0 / 255.0), "-2"},  // the exact product is -1.00000006
        {static_cast<float>(257.0 / 255.0), "256"},
        {-0.25f, "-64"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        {1e30f, "2.55E+32"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatMapValue(value).view(), text) << text;
}

TEST(FormatInt, IsPlainDigits) {
    EXPECT_EQ(FormatInt(0).view(), "0");
    EXPECT_EQ(FormatInt(-32768).view(), "-32768");
    EXPECT_EQ(FormatInt(2147483647).view(), "2147483647");
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {310.5, 310},
        {311.5, 312},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0},
    };
    for (auto [value, rounded] : cases)
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(RoundToInt16, GivesNothingOutsideTheSignedSixteenBitRange) {
    const std::pair<double, std::optional<int16_t>> cases[] = {
        {310.5, 310},          {311.5, 312},
        {32767.4, 32767},      {32767.5, std::nullopt},
        {-32768.5, -32768},    {-32769.0, std::nullopt},
        {kNaN, std::nullopt},  {kInf, std::nullopt},
        {-kInf, std::nullopt},
    };
    for (auto [value, rounded] : cases)
        EXPECT_EQ(RoundToInt16(value), rounded) << value;
}

// True when no float lies nearer to m / 255 than f; the products with 255 are exact in double.
bool IsNearestFloat(float f, int m) {
    const double here = std::fabs(static_cast<double>(f) * 255.0 - m);
    for (float other : {std::nextafter(f, -kInf), std::nextafter(f, kInf)}) {
        if (std::fabs(static_cast<double>(other) * 255.0 - m) < here) return false;
    }
    return true;
}

TEST(MapFraction, StoresTheNearestFloatAndShowsAgainAsTheValueTyped) {
    for (int m = 0; m <= 255; ++m) {
        const float f = MapFraction(static_cast<int16_t>(m));
        EXPECT_EQ(MapValue(f), m);
        EXPECT_EQ(FormatMapValue(f).str(), std::to_string(m));
    }
    for (int m = -32768; m <= 32767; ++m) {
        ASSERT_TRUE(IsNearestFloat(MapFraction(static_cast<int16_t>(m)), m)) << m;
    }
    // Outside 0 to 255 a value can come back one lower.
    EXPECT_EQ(MapValue(MapFraction(-1)), -2);
    EXPECT_EQ(MapValue(MapFraction(257)), 256);
}

TEST(ShownMapValue, IsTheFlooredProductWithinSixteenBits) {
    struct Case {
        float fraction;
        int16_t shown;
    };
    const Case cases[] = {
        {0.25f, 63},
        {0.75f, 191},
        {1.0f, 255},
        {-0.001f, -1},
        {static_cast<float>(-1.0 / 255.0), -2},
        {128.5f, 32767},  // 32767.5 floors to 32767
        {128.51f, 32767},
        {-128.5f, -32768},  // -32767.5 floors to -32768
        {-128.51f, -32768},
        {1e30f, 32767},
        {-1e30f, -32768},
        {kInf, 32767},
        {-kInf, -32768},
        {kNaN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownMapValue(c.fraction), c.shown) << c.fraction;
    }
    // A value stored from a box shows again as itself from 0 to 255.
    for (int m = 0; m <= 255; ++m)
        EXPECT_EQ(ShownMapValue(MapFraction(static_cast<int16_t>(m))), m);
}

TEST(ParseFloat, ReadsWholeDecimalTextsOnly) {
    const std::pair<const char*, float> accepted[] = {
        {"3", 3.0f},
        {"-3", -3.0f},
        {"+3", 3.0f},
        {"1.5", 1.5f},
        {"1e3", 1000.0f},
        {"1E3", 1000.0f},
        {"2.5e-1", 0.25f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"0.1", 0.1f},
        {"3.4028234e38", std::numeric_limits<float>::max()},
    };
    for (auto [text, value] : accepted)
        EXPECT_EQ(ParseFloat(text), value) << text;
    EXPECT_EQ(std::bit_cast<uint32_t>(ParseFloat("-0").value_or(1.0f)), 0x80000000u);

    for (const char* text :
         {"",    "-",        "+",    ".",     "1e",  "1e+",  " 3",  "3 ",  "abc",   "inf",
          "nan", "Infinity", "1e39", "-1e39", "1,5", "0x10", "+-3", "--3", "3e1.5", "1.2.3"}) {
        EXPECT_FALSE(ParseFloat(text)) << '"' << text << '"';
    }
}

TEST(ParseFloat, TooSmallGivesTheNearestFloatAndOnlyTooLargeIsRefused) {
    const std::pair<const char*, uint32_t> nearest[] = {
        {"1e-46", 0x00000000u},  // nearer 0 than the smallest float
        {"-1e-46", 0x80000000u},
        {"7e-46", 0x00000000u},  // just below half the smallest float
        {"8e-46", 0x00000001u},  // just above it
        {"1e-45", 0x00000001u},
        {"-1e-40", std::bit_cast<uint32_t>(-1e-40f)},  // a subnormal
        {"1.17549435e-38", 0x00800000u},               // the smallest normal float
        {"100000e-51", 0x00000000u},
        {"0.00001e-41", 0x00000000u},
        // The magnitude, not the exponent's sign, tells too small from too large.
        {"0.000000000000000000000000000000000000000000000000001e3", 0x00000000u},
        {"-1e-99999999999999999999", 0x80000000u},
        {"0e99999999999999999999", 0x00000000u},
        {"3.4028235e38", 0x7F7FFFFFu},  // the largest float
    };
    for (auto [text, bits] : nearest) {
        const std::optional<float> value = ParseFloat(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(std::bit_cast<uint32_t>(*value), bits) << text;
    }
    for (const char* text : {"3.4028236e38", "-3.4028236e38", "0.001e42", "1e99999999999999999999",
                             "-1e400", "400000000000000000000000000000000000000",
                             "1000000000000000000000000000000000000000000000000000e-5"}) {
        EXPECT_FALSE(ParseFloat(text)) << text;
    }
}

TEST(ParseInt16, RoundsHalvesToEvenWithinTheRange) {
    const std::pair<const char*, std::optional<int16_t>> cases[] = {
        {"7", 7},
        {"-7", -7},
        {"2.5", 2},
        {"3.5", 4},
        {"-0.5", 0},
        {"1e3", 1000},
        {"32767", 32767},
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"32768", std::nullopt},
        {"32767.5", std::nullopt},
        {"-32769", std::nullopt},
        {"1e400", std::nullopt},
        {"1e-400", 0},
        {"-1e-400", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {" 1", std::nullopt},
        {"nan", std::nullopt},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(ParseInt16(text), value) << '"' << text << '"';
}

}  // namespace
}  // namespace ostrane
