#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ostrane {

double RoundHalfEven(double value) {
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::optional<int16_t> RoundToInt16(double value) {
    double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(r);
}

namespace {

// Writes the non-finite forms; returns false for a finite value.
bool FormatNonFinite(double value, char* buf, unsigned& len) {
    std::string_view text;
    if (std::isnan(value)) {
        text = "NaN";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-Infinity" : "Infinity";
    } else {
        return false;
    }
    text.copy(buf, text.size());
    len = static_cast<unsigned>(text.size());
    return true;
}

template <typename T>
unsigned FormatSignificant7(T value, char* buf, std::size_t size) {
    auto res = std::to_chars(buf, buf + size, value, std::chars_format::general, 7);
    for (char* c = buf; c != res.ptr; ++c) {
        if (*c == 'e') *c = 'E';
    }
    return static_cast<unsigned>(res.ptr - buf);
}

}  // namespace

NumberText FormatInt(int64_t value) {
    NumberText t;
    auto res = std::to_chars(t.buf_, t.buf_ + sizeof t.buf_, value);
    t.len_ = static_cast<unsigned>(res.ptr - t.buf_);
    return t;
}

NumberText FormatFloat(float value) {
    NumberText t;
    if (!FormatNonFinite(value, t.buf_, t.len_)) {
        t.len_ = FormatSignificant7(value, t.buf_, sizeof t.buf_);
    }
    return t;
}

double MapValue(float fraction) {
    return std::floor(static_cast<double>(fraction) * 255.0);
}

NumberText FormatMapValue(float fraction) {
    double m = MapValue(fraction);
    if (std::isfinite(m) && std::fabs(m) < 1e15) return FormatInt(static_cast<int64_t>(m));
    NumberText t;
    if (!FormatNonFinite(m, t.buf_, t.len_)) {
        t.len_ = FormatSignificant7(m, t.buf_, sizeof t.buf_);
    }
    return t;
}

float MapFraction(int16_t mapvalue) {
    return static_cast<float>(mapvalue / 255.0);
}

namespace {

// True when the text is [sign] digits [. digits] [E [sign] digits] with at least one digit in
// the mantissa: the only forms a user types for a number.
bool IsDecimalForm(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    if (!IsDecimalForm(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}

std::optional<int16_t> ParseInt16(std::string_view text) {
    auto value = ParseNumber<double>(text);
    if (!value) return std::nullopt;
    return RoundToInt16(*value);
}

}  // namespace ostrane
