// Single-byte text of texture names: Windows-1252, with the five bytes that have no character
// there (0x81, 0x8D, 0x8F, 0x90, 0x9D) standing for the control characters of the same code,
// so that every byte 1 to 255 is exactly one character and survives a load and a save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrane {

// The character (Unicode code point) of a name byte 1 to 255.
char32_t CharFromByte(uint8_t byte);

// The byte of a character, or nothing when it has no single-byte code (U+0000 included, since
// a zero byte ends a name).
std::optional<uint8_t> ByteFromChar(char32_t ch);

// Name bytes (no zero among them) as UTF-8 text; the second form puts it into `text`, whose
// room it keeps.
std::string TextFromBytes(std::string_view bytes);
void TextFromBytes(std::string_view bytes, std::string& text);

// Why a text cannot be stored as a name, or nothing when it can; `bytes` receives its bytes.
struct NameProblem {
    enum Kind { TooLong, NoSingleByteCode } kind;
    std::size_t length = 0;  // characters in the text, for TooLong
    char32_t character = 0;  // the first character without a code, for NoSingleByteCode
};
std::optional<NameProblem> BytesFromText(std::string_view utf8, std::string& bytes,
                                         std::size_t maxchars);

}  // namespace ostrane
