#include "model/numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ostrane {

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

// The text of FormatSignificant7 for the magnitudes that show without an exponent, 0.0001 up
// to 9999999, worked out exactly from the float's own bits: the value is m / 2^shift, so
// m x 10^p for the right power p, shifted and rounded half to even, gives the seven digits.
// The grids show hundreds of coordinates on every redraw, and this is several times faster
// than the general conversion. False, writing nothing, for every other value.
bool FormatPlainSignificant7(float value, char* buf, unsigned& len) {
    static constexpr uint64_t kPow10[] = {1,         10,         100,         1000,
                                          10000,     100000,     1000000,     10000000,
                                          100000000, 1000000000, 10000000000, 100000000000};
    const auto bits = std::bit_cast<uint32_t>(value);
    const int biased = static_cast<int>(bits >> 23 & 0xFF);
    // 2^-14 < 0.0001 and 1E+07 < 2^24: outside these binades no value shows plainly.
    if (biased < 127 - 14 || biased > 127 + 23) return false;
    const uint64_t m = (bits & 0x7FFFFF) | 0x800000;
    const int shift = 150 - biased;  // 0 to 37
    // The decimal exponent is floor(e log10 2) or one more, e being the binary exponent.
    int exp10 = ((biased - 127) * 1233) >> 12;
    uint64_t digits = (m * kPow10[6 - exp10]) >> shift;
    if (digits >= kPow10[7]) ++exp10;
    if (exp10 < -4 || exp10 > 6) return false;
    const uint64_t scaled = m * kPow10[6 - exp10];
    digits = scaled >> shift;
    if (shift > 0) {
        const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
    }
    if (digits == kPow10[7]) {  // rounded up to the next power of ten
        digits = kPow10[6];
        if (++exp10 > 6) return false;
    }
    // Seven digits: one, then three pairs.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const auto low = static_cast<unsigned>(digits % 10000);
    const auto high = static_cast<unsigned>(digits / 10000);
    char d[7];
    d[0] = static_cast<char>('0' + high / 100);
    std::memcpy(d + 1, kPairs + 2 * (high % 100), 2);
    std::memcpy(d + 3, kPairs + 2 * (low / 100), 2);
    std::memcpy(d + 5, kPairs + 2 * (low % 100), 2);
    int used = 7;
    while (used > 1 && used > exp10 + 1 && d[used - 1] == '0')
        --used;
    char* out = buf;
    if (bits >> 31) *out++ = '-';
    if (exp10 < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = exp10 + 1; i < 0; ++i)
            *out++ = '0';
        for (int i = 0; i < used; ++i)
            *out++ = d[i];
    } else {
        for (int i = 0; i <= exp10; ++i)
            *out++ = d[i];
        if (used > exp10 + 1) {
            *out++ = '.';
            for (int i = exp10 + 1; i < used; ++i)
                *out++ = d[i];
        }
    }
    len = static_cast<unsigned>(out - buf);
    return true;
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
    if (!FormatPlainSignificant7(value, t.buf_, t.len_) &&
        !FormatNonFinite(value, t.buf_, t.len_)) {
        t.len_ = FormatSignificant7(value, t.buf_, sizeof t.buf_);
    }
    return t;
}

double MapValue(float fraction) {
    return std::floor(static_cast<double>(fraction) * 255.0);
}

int16_t ShownMapValue(float fraction) {
    const double m = MapValue(fraction);
    if (auto value = RoundToInt16(m)) return *value;
    if (std::isnan(m)) return 0;
    return m < 0 ? INT16_MIN : INT16_MAX;
}

float MapFraction(int16_t mapvalue) {
    return static_cast<float>(mapvalue / 255.0);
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

// Whether a text of the decimal form stands for a magnitude below 1, read from where its
// first significant digit stands and its exponent. The conversion reports magnitudes beyond
// the type's range at either end alike, and only this tells which end it was.
bool BelowOne(std::string_view text) {
    std::size_t i = (text.front() == '+' || text.front() == '-') ? 1 : 0;
    while (i < text.size() && text[i] == '0')
        ++i;
    int64_t order = -1;  // of the first significant digit: 0 for units, -1 for tenths
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++order;
        ++i;
    }
    if (order < 0 && i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] == '0') {
            --order;
            ++i;
        }
    }
    while (i < text.size() && text[i] != 'e' && text[i] != 'E')
        ++i;
    int64_t exponent = 0;
    bool negative = false;
    if (i < text.size()) {
        ++i;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        // Capped far beyond any range, so that a long exponent cannot overflow.
        for (; i < text.size(); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
    }
    return order + (negative ? -exponent : exponent) < 0;
}

// The nearest value of type T. A magnitude too small for T is its nearest value, zero with
// the text's sign; only one beyond T's largest finite value is out of range.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    if (!IsDecimalForm(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ptr != text.data() + text.size()) return std::nullopt;
    if (res.ec == std::errc::result_out_of_range && BelowOne(text)) {
        return text.front() == '-' ? -T{0} : T{0};
    }
    if (res.ec != std::errc()) return std::nullopt;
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
