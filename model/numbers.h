// The editor's one rounding rule and its one way of turning numbers into text.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrane {

// RoundHalfEven for |value| < 2^51, without a branch, so that a loop over many values
// vectorises: adding and taking away 1.5 * 2^52 leaves the nearest whole number, halves to even,
// since every floating-point sum is rounded so.
inline double RoundHalfEvenNear(double value) {
    constexpr double kShift = 0x1.8p52;
    return (value + kShift) - kShift;
}

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
// Inline and without branches on the fraction, which is as good as random: every plan view
// transform rounds twice, and mispredicted branches cost more than the arithmetic.
inline double RoundHalfEven(double value) {
    if (std::fabs(value) < 0x1p51 && value != 0.0) return RoundHalfEvenNear(value);
    // From 2^52 up every double is whole, and NaN and the infinities stay as they are; below,
    // the whole part fits in 64 bits, whose lowest bit tells an odd neighbour.
    if (!(std::fabs(value) < 0x1p52) || value == 0.0) return value;
    auto whole = static_cast<int64_t>(value);             // towards zero
    whole -= static_cast<double>(whole) > value ? 1 : 0;  // down to the floor
    const double lower = static_cast<double>(whole);
    const double diff = value - lower;
    const bool up = (diff > 0.5) | ((diff == 0.5) & ((whole & 1) != 0));
    return lower + static_cast<double>(up);
}

// RoundHalfEven into a signed 16-bit number, or nothing when the result lies outside its range
// or the value is not a number.
std::optional<int16_t> RoundToInt16(double value);

// Decimal text of a number as the grids and dialogs show it, built without allocating.
class NumberText {
  public:
    std::string_view view() const { return {buf_, len_}; }
    std::string str() const { return std::string(view()); }

    friend NumberText FormatInt(int64_t value);
    friend NumberText FormatFloat(float value);
    friend NumberText FormatMapValue(float fraction);

  private:
    char buf_[32];
    unsigned len_ = 0;
};

// Plain digits with a leading "-" for negative values.
NumberText FormatInt(int64_t value);

// At most 7 significant digits, no trailing zeros, "." as the decimal separator whatever the
// locale, exponent form for very large or small magnitudes ("1.234568E+08"); "NaN",
// "Infinity" and "-Infinity" for the values that are no finite number.
NumberText FormatFloat(float value);

// The map scale. A point holds its map coordinates as fractions (1.0 is map value 255); the
// lists and the point dialog show them on the 0 to 255 scale, and a typed map value is stored
// back as a fraction. Every value from 0 to 255 stored this way shows again as itself.

// A map coordinate on the 0 to 255 scale: floor(fraction x 255), the product formed exactly.
double MapValue(float fraction);

// The shown value, as a map value box holds it: MapValue as a signed 16-bit number; one
// outside that range shows as the nearest limit, and one that is no number as 0.
int16_t ShownMapValue(float fraction);

// The stored value: a typed map value m as a fraction, m / 255 rounded once to the nearest
// float.
float MapFraction(int16_t mapvalue);

// MapValue as text: integer digits, or the forms of FormatFloat where it is not a finite
// integer of reasonable size.
NumberText FormatMapValue(float fraction);

// Reads a whole text as a decimal number (optional sign, digits, optional fraction and
// exponent) with "." as the separator, independent of the locale; no blanks are trimmed.
// ParseFloat gives the nearest 32-bit float: a magnitude below the smallest float gives 0 with
// its sign, and nothing comes of text that is no complete number or whose magnitude lies
// beyond the float range. ParseInt16 rounds halves to even and gives nothing outside the
// signed 16-bit range.
std::optional<float> ParseFloat(std::string_view text);
std::optional<int16_t> ParseInt16(std::string_view text);

}  // namespace ostrane
