// Texture names as single-byte text, and the writer's refusal of what a file cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "model/file3dz.h"
#include "model/text1252.h"

namespace ostrane {
namespace {

using Bytes = std::vector<uint8_t>;

// 255 inserts that all succeed mean that no two bytes share a character, so the mapping can be
// undone. Byte 0 is left out, as U+0000 has no byte.
TEST(NameBytes, EveryByteFrom1To255IsOneCharacterAndComesBack) {
    std::set<char32_t> seen;
    std::string all;
    for (int b = 1; b <= 255; ++b) {
        const char32_t ch = CharFromByte(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(ch).second) << "byte " << b << " shares its character";
        EXPECT_EQ(ByteFromChar(ch), static_cast<uint8_t>(b)) << "byte " << b;
        all += static_cast<char>(b);
    }
    const std::string text = TextFromBytes(all);
    std::string back;
    // An empty error means success. All 255 characters go through at once, although those above
    // 0x7F take more than one byte each in the text.
    EXPECT_FALSE(BytesFromText(text, back, 255));
    EXPECT_EQ(back, all);
}

TEST(NameBytes, AreWindows1252WithTheFiveGapsAsControlCharacters) {
    // Every byte from 0x80 to 0x9F, where Windows-1252 differs from Latin-1, and a few around.
    const std::pair<uint8_t, char32_t> cases[] = {
        {0x41, U'A'},   {0x7F, 0x7F},   {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
        {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
        {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
        {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
        {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178},
    };
    for (auto [byte, ch] : cases) {
        EXPECT_EQ(CharFromByte(byte), ch) << std::hex << int(byte);
        EXPECT_EQ(ByteFromChar(ch), byte) << std::hex << int(byte);
    }
    EXPECT_EQ(TextFromBytes("\x80\x81\xE9"), "\u20AC\u0081\u00E9");
    // U+0080 and U+009E are the traps here: bytes 0x80 and 0x9E stand for U+20AC and U+017E, so a
    // character below 0x100 may not simply be cut down to a byte.
    for (char32_t none : {char32_t{0}, char32_t{0x80}, char32_t{0x9E}, char32_t{0x100},
                          char32_t{0x4E2D}, char32_t{0xFFFD}, char32_t{0x1F600}}) {
        EXPECT_FALSE(ByteFromChar(none)) << "U+" << std::hex << unsigned(none);
    }
}

// Three sections, so that a name in the third shows that sections are counted from 1.
std::unique_ptr<Airfield> ThreeSections() {
    auto airfield = std::make_unique<Airfield>();
    airfield->numsections = 3;
    for (SectionRec& sec : airfield->sections)
        sec.texture = "grass";
    // This section gets a point so that the sections differ in size and the place of the third
    // name depends on the counts.
    airfield->sections[1].numpoints = 1;
    return airfield;
}

// The limit of 255 counts characters, not bytes of text: 255 times U+00E9 is 510 bytes of UTF-8
// but fits, as each becomes the one byte 0xE9.
TEST(WriteNames, NamesWithinTheFormatAreWrittenAsTheirBytes) {
    struct Case {
        std::string texture;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"\u20AC\u0081\u00FF", "\x80\x81\xFF"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {[] {
             std::string s;
             for (int i = 0; i < 255; ++i)
                 s += "\u00E9";
             return s;
         }(),
         std::string(255, '\xE9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto airfield = ThreeSections();
        airfield->sections[2].texture = c.texture;
        Bytes out;
        ASSERT_FALSE(WriteAirfield(*airfield, out));
        // The third section's name field, after two sections of 0 and 1 points.
        const std::size_t name = 4 + SectionBytes(0, 0) + SectionBytes(1, 0);
        Bytes field(c.bytes.begin(), c.bytes.end());
        // The rest of the 256 bytes must be zero; the longest name, 255 bytes, still leaves one
        // zero at the end.
        field.resize(256, 0);
        ASSERT_GE(out.size(), name + 256);
        EXPECT_EQ(Bytes(out.begin() + name, out.begin() + name + 256), field);
    }
}

// Each case damages a fresh airfield in one way and gives the whole message expected for it.
struct WriteRefusal {
    const char* what;
    std::function<void(Airfield&)> spoil;
    const char* message;
};

// Text that is not valid UTF-8 is reported as U+FFFD, the replacement character, which has no byte
// either. That covers both the lone byte 0xE9 and the pair C1 81, which spells U+0041 in two bytes
// where one is required. Sections are counted from 1, so sections[2] is section 3 in a message.
const WriteRefusal kWriteRefusals[] = {
    {"256 characters", [](Airfield& a) { a.sections[2].texture = std::string(256, 'a'); },
     "The texture name of section 3 has 256 characters; a name holds at most 255."},
    {"256 two-byte characters",
     [](Airfield& a) {
         a.sections[2].texture.clear();
         for (int i = 0; i < 256; ++i)
             a.sections[2].texture += "\u00E9";
     },
     "The texture name of section 3 has 256 characters; a name holds at most 255."},
    {"a character with no single-byte code",
     [](Airfield& a) { a.sections[2].texture = "ab\u4E2D"; },
     "The texture name of section 3 contains the character U+4E2D, which has no single-byte "
     "code in an airfield file."},
    {"a zero character", [](Airfield& a) { a.sections[2].texture = std::string("a\0b", 3); },
     "The texture name of section 3 contains the character U+0000, which has no single-byte "
     "code in an airfield file."},
    {"U+0080, outside the code page", [](Airfield& a) { a.sections[2].texture = "\u0080"; },
     "The texture name of section 3 contains the character U+0080, which has no single-byte "
     "code in an airfield file."},
    {"an overlong form of A", [](Airfield& a) { a.sections[2].texture = "\xC1\x81"; },
     "The texture name of section 3 contains the character U+FFFD, which has no single-byte "
     "code in an airfield file."},
    {"a byte that is not UTF-8", [](Airfield& a) { a.sections[2].texture = "caf\xE9"; },
     "The texture name of section 3 contains the character U+FFFD, which has no single-byte "
     "code in an airfield file."},
    {"66 sections", [](Airfield& a) { a.numsections = 66; },
     "The airfield has 66 sections; a file holds 0 to 65."},
    {"a negative section count", [](Airfield& a) { a.numsections = -1; },
     "The airfield has -1 sections; a file holds 0 to 65."},
    {"257 points", [](Airfield& a) { a.sections[2].numpoints = 257; },
     "Section 3 has 257 points; a section holds at most 256."},
    {"a negative element count", [](Airfield& a) { a.sections[1].numelements = -2; },
     "Section 2 has a negative element count (-2)."},
};

TEST(WriteNames, WhatAFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
    for (const WriteRefusal& c : kWriteRefusals) {
        SCOPED_TRACE(c.what);
        auto airfield = ThreeSections();
        c.spoil(*airfield);
        // The buffer starts with marker bytes, so a writer that cleared it or wrote a part before
        // finding the problem would be caught.
        Bytes out = {0xEE, 0xEE, 0xEE};
        const FileError e = WriteAirfield(*airfield, out);
        // The message is read through the error, so the test has to stop here if there is none.
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        EXPECT_EQ(out, (Bytes{0xEE, 0xEE, 0xEE}));
    }
}

}  // namespace
}  // namespace ostrane
