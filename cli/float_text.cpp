#include "cli/float_text.h"

#include <bit>
#include <charconv>

namespace ostrane::cli {

std::string ExactText(float value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string BitsText(float value) {
    char buf[16] = {'0', 'x'};
    const auto bits = std::bit_cast<uint32_t>(value);
    // Leading zeros are written too, so that every bits text has the same width.
    for (int k = 0; k < 8; ++k)
        buf[2 + k] = "0123456789abcdef"[bits >> (28 - 4 * k) & 0xF];
    return std::string(buf, 10);
}

std::optional<float> FloatFromBitsText(std::string_view text) {
    if (text.size() != 10 || text[0] != '0' || text[1] != 'x') return std::nullopt;
    uint32_t bits = 0;
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    // from_chars takes no sign or prefix in base 16, so only the eight digits are accepted.
    const auto res = std::from_chars(first, last, bits, 16);
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
    return std::bit_cast<float>(bits);
}

}  // namespace ostrane::cli
