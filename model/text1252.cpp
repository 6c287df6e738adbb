#include "model/text1252.h"

#include <array>

namespace ostrane {

namespace {

// Characters of bytes 0x80 to 0x9F; the rest of 1 to 255 stand for the code point of the same
// value (ASCII and Latin-1).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Decodes the next UTF-8 character at text[i], advancing i; malformed sequences give U+FFFD,
// which has no single-byte code either.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4) return 0xFFFD;
    char32_t ch = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        ch = (ch << 6) | (byte(i++) & 0x3F);
    }
    // An overlong form ("\xC1\x81" for "A") would otherwise be saved as a different text.
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (ch < kShortest[extra]) return 0xFFFD;
    return ch;
}

// Bytes 1 to 0x7F only: each is its own character and its own name byte.
bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned>(static_cast<unsigned char>(c)) - 1u >= 0x7Fu) return false;
    }
    return true;
}

}  // namespace

char32_t CharFromByte(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<uint8_t> ByteFromChar(char32_t ch) {
    if (ch == 0) return std::nullopt;
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<uint8_t>(ch);
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == ch) return static_cast<uint8_t>(0x80 + k);
    }
    return std::nullopt;
}

std::string TextFromBytes(std::string_view bytes) {
    std::string text;
    TextFromBytes(bytes, text);
    return text;
}

void TextFromBytes(std::string_view bytes, std::string& text) {
    // ASCII, what nearly every name is, reads as itself.
    if (IsAscii(bytes)) {
        text.assign(bytes);
        return;
    }
    text.clear();
    text.reserve(bytes.size());
    for (char b : bytes)
        AppendUtf8(text, CharFromByte(static_cast<uint8_t>(b)));
}

std::optional<NameProblem> BytesFromText(std::string_view utf8, std::string& bytes,
                                         std::size_t maxchars) {
    if (IsAscii(utf8)) {
        bytes.assign(utf8);
        if (utf8.size() > maxchars) return NameProblem{NameProblem::TooLong, utf8.size(), 0};
        return std::nullopt;
    }
    bytes.clear();
    std::optional<NameProblem> problem;
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++count) {
        char32_t ch = NextUtf8(utf8, i);
        auto code = ByteFromChar(ch);
        if (!code && !problem) problem = NameProblem{NameProblem::NoSingleByteCode, 0, ch};
        if (code) bytes += static_cast<char>(*code);
    }
    if (count > maxchars) return NameProblem{NameProblem::TooLong, count, 0};
    return problem;
}

}  // namespace ostrane
