// The .3dz reader and writer on hand-made files: the worked example, the format's edge cases,
// every refused file, and what a load leaves in the slots a file does not cover.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "model/file3dz.h"
#include "model/file3dz_bytes.h"
#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::AirfieldDifference;
using test::FileBytes;
using test::FillPattern;
using test::SectionDifference;
using Bytes = std::vector<uint8_t>;

// The bytes written, which are the same into a new buffer as into one that held a longer file.
Bytes Write(const Airfield& airfield) {
    Bytes out;
    const FileError e = WriteAirfield(airfield, out);
    // FileError tests true on a refusal and then dereferences to its message. EXPECT is used here
    // because ASSERT returns without a value and so can't stand in a function that returns Bytes.
    EXPECT_FALSE(e) << *e;
    // One byte more than the longest file, so whatever the airfield holds, a writer that only
    // overwrote the front would leave 0xEE bytes at the end and fail the comparison.
    Bytes used(kMaxFileBytes + 1, 0xEE);
    EXPECT_FALSE(WriteAirfield(airfield, used));
    EXPECT_TRUE(used == out) << "the writer left bytes of the buffer's former content";
    return out;
}

// The worked example, byte by byte as the format lists it.
const Bytes& WorkedExampleBytes() {
    static const Bytes bytes = [] {
        // The section count takes bytes 0-3. The three letters and 253 zeros fill the 256-byte
        // name field, bytes 4-259.
        Bytes b = {0x01, 0x00, 0x00, 0x00, 'a', 'b', 'c'};
        b.insert(b.end(), 253, 0x00);
        // A point is stored as y, z, x, u, v, not in the order of PointRec. y = -50 is 0xC2480000,
        // so its bytes are 00 00 48 C2; x = 100 is 0x42C80000 and comes third. The total is 4 +
        // 256 + 4 + 20 + 4 + 6 = 294 bytes.
        b.insert(b.end(), {0x01, 0x00, 0x00, 0x00,                          // point count 1
                           0x00, 0x00, 0x48, 0xC2, 0x00, 0x00, 0x00, 0x00,  // y, z
                           0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x00, 0x3F,  // x, u
                           0x00, 0x00, 0x80, 0x3F,                          // v
                           0x01, 0x00, 0x00, 0x00,                          // element count 1
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00});            // p1, p2, p3
        return b;
    }();
    return bytes;
}

// Sets only what the file covers: the count, the name, point 0 and element 0 of section 0. Every
// other slot keeps its value, so applied to a copy of a patterned airfield it gives the exact
// result a load must have.
void SetWorkedExample(Airfield& airfield) {
    airfield.numsections = 1;
    SectionRec& sec = airfield.sections[0];
    sec.texture = "abc";
    sec.numpoints = 1;
    // In memory the order is x, y, z, u, v; the reader and writer do the reordering.
    sec.points[0] = {100.0f, -50.0f, 0.0f, 0.5f, 1.0f};
    sec.numelements = 1;
    sec.elements[0] = {0, 0, 0};
}

TEST(WorkedExample, IsWrittenAsItsListedBytes) {
    auto airfield = std::make_unique<Airfield>();
    SetWorkedExample(*airfield);
    const Bytes bytes = Write(*airfield);
    EXPECT_EQ(bytes.size(), 294u);
    EXPECT_EQ(bytes, WorkedExampleBytes());
}

TEST(WorkedExample, ReadsBackIntoTheSameValues) {
    auto airfield = std::make_unique<Airfield>();
    // The pattern goes in before the copy is taken and before the read. Both airfields then start
    // equal, and a slot the read changes without cause shows up as a difference.
    FillPattern(*airfield, 1);
    auto expected = std::make_unique<Airfield>(*airfield);
    SetWorkedExample(*expected);
    ASSERT_FALSE(ReadAirfield(WorkedExampleBytes(), *airfield));
    EXPECT_EQ(AirfieldDifference(*airfield, *expected), "");
}

TEST(ByteRoutines, ReadLongAndReadShortTakeTwosComplementLittleEndian) {
    struct Case {
        Bytes bytes;
        int32_t value;
    };
    // The first byte is the lowest: 01 02 03 04 gives 0x04030201. The other rows hold both ends of
    // the range, -1, and a value whose only set byte is the second one.
    const Case longs[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},         {{0x00, 0x00, 0x00, 0x80}, INT32_MIN},
        {{0x00, 0x01, 0x00, 0x00}, 256},        {{0xFF, 0xFF, 0xFF, 0x7F}, INT32_MAX},
        {{0x01, 0x02, 0x03, 0x04}, 0x04030201},
    };
    // 2C 01 is 0x2C + 1 * 256 = 44 + 256 = 300. With 00 80 only the sign bit is set, giving
    // -32768, so the value must be sign-extended when it is widened to int32_t.
    const Case shorts[] = {
        {{0xFF, 0xFF}, -1},    {{0x00, 0x80}, -32768}, {{0x2C, 0x01}, 300},
        {{0xFF, 0x7F}, 32767}, {{0x00, 0x01}, 256},
    };
    for (const Case& c : longs) {
        Bytes b = c.bytes;
        b.push_back(0xAA);  // the next field, which must not be taken
        ByteReader in(b);
        EXPECT_EQ(ReadLong(in), c.value);
        EXPECT_EQ(in.pos(), 4u);
    }
    for (const Case& c : shorts) {
        Bytes b = c.bytes;
        b.push_back(0xAA);
        ByteReader in(b);
        EXPECT_EQ(ReadShort(in), c.value);
        EXPECT_EQ(in.pos(), 2u);
    }
    // The buffer starts with one foreign byte. The final comparison wants exactly the three
    // written bytes, so the writer must begin at the front and not append after the 0xEE.
    Bytes out = {0xEE};
    ByteWriter file(out, 3);
    Writebyte(file, 0x00);
    Writebyte(file, 0xFF);
    Writebyte(file, 0x80);
    EXPECT_EQ(out, (Bytes{0x00, 0xFF, 0x80}));
}

TEST(Layout, SectionLengthsAndTheLongestFile) {
    struct Case {
        int np, ne;
        std::size_t bytes;
    };
    // A section takes 256 + 4 + 20 * np + 4 + 6 * ne bytes. The full one is 264 + 5120 + 1536 =
    // 6920.
    const Case cases[] = {{0, 0, 264}, {1, 1, 290}, {1, 0, 284}, {0, 1, 270}, {256, 256, 6920}};
    for (const Case& c : cases)
        EXPECT_EQ(SectionBytes(c.np, c.ne), c.bytes) << c.np << " points, " << c.ne << " elements";
    // The section count and 65 full sections: 4 + 65 * 6920.
    EXPECT_EQ(kMaxFileBytes, 449804u);
}

// The check reports where each section starts and where the last one ends, bytes after it
// left out; a refused file reports nothing.
TEST(Layout, TheCheckReportsEachSectionsOffsetAndTheEnd) {
    // The three sections have points and elements, neither, and elements alone, so each offset
    // depends on a different mix of counts. The five bytes at the end belong to no section.
    const Bytes file = FileBytes()
                           .Long(3)
                           .Name("a")
                           .Long(2)
                           .Point(1, 2, 3, 4, 5)
                           .Point(1, 2, 3, 4, 5)
                           .Long(1)
                           .Element(0, 1, 0)
                           .Name("b")
                           .Long(0)
                           .Long(0)
                           .Name("c")
                           .Long(0)
                           .Long(2)
                           .Element(0, 0, 0)
                           .Element(0, 0, 0)
                           .Fill(5, 0xAA)
                           .bytes();
    FileLayout layout;
    // A value that can't be right, so that the end checked below must have been stored by the
    // call.
    layout.end = 99;
    ASSERT_FALSE(CheckLayout(file, &layout));
    EXPECT_EQ(layout.numsections, 3);
    // 4 + (264 + 40 + 6), then + 264, then + (264 + 12).
    EXPECT_EQ(layout.sections[0], 4u);
    EXPECT_EQ(layout.sections[1], 314u);
    EXPECT_EQ(layout.sections[2], 578u);
    EXPECT_EQ(layout.end, 854u);
    EXPECT_EQ(file.size(), 859u);

    auto airfield = std::make_unique<Airfield>();
    // ReadAirfield fills the same layout when it is given one, and must agree with CheckLayout on
    // its own.
    FileLayout read;
    ASSERT_FALSE(ReadAirfield(file, *airfield, &read));
    EXPECT_EQ(read.end, 854u);
    EXPECT_EQ(read.sections[2], 578u);

    FileLayout refused;
    refused.end = 7;
    // Section 3 starts at 578 and its name field needs 256 bytes, so a cut at 600 falls inside
    // that name. Two sections have passed the check by then, yet neither their count nor an end
    // may be reported.
    const Bytes cut(file.begin(), file.begin() + 600);
    EXPECT_TRUE(CheckLayout(cut, &refused));
    EXPECT_EQ(refused.end, 7u);
    EXPECT_EQ(refused.numsections, 0);
}

// Point k of the generated full section, distinct in every field.
PointRec NumberedPoint(int k) {
    // Point 0 has y = -0, whose bytes are 00 00 00 80, so a round trip must also keep the sign of
    // a zero. The full-capacity test passes k up to 255 + 64 = 319, where u exceeds 1 and v is
    // negative; the format sets no range for them.
    return {static_cast<float>(k), -static_cast<float>(k), k * 0.5f, k / 255.0f, 1.0f - k / 255.0f};
}

// A name with a number; built by appending, which GCC 12 does not misread as an overlap.
std::string Numbered(std::string name, int n) {
    name += std::to_string(n);
    return name;
}

const std::string& Name255() {
    static const std::string name = [] {
        std::string s;
        // 255 characters is the longest name that fits, as the 256th byte of the field has to be a
        // zero. The letters cycle, so a shifted or shortened name compares unequal.
        for (int i = 0; i < 255; ++i)
            s += static_cast<char>('a' + i % 26);
        return s;
    }();
    return name;
}

// One accepted file. Files are held as functions, so they are built when the test runs and not
// while the table is set up. A null saved function means that the save must give back the file's
// own bytes.
struct ValidFileCase {
    const char* what;
    std::function<FileBytes()> file;
    // What the read sets, over the airfield's former content.
    std::function<void(Airfield&)> expect;
    // The bytes a save writes back, when they are not those of the file.
    std::function<FileBytes()> saved;
};

// Each expect function changes only the fields its file covers. Slots at or past a count are left
// alone on purpose, since the test compares the whole airfield, leftovers included.
const ValidFileCase kValidFiles[] = {
    {"four zero bytes are an airfield with no sections",
     [] {
         return FileBytes().Raw({0x00, 0x00, 0x00, 0x00});
     },
     [](Airfield& a) { a.numsections = 0; }, nullptr},
    {"an empty name is 256 zero bytes",
     [] { return FileBytes().Long(1).Fill(256, 0).Long(1).Point(1, 2, 3, 4, 5).Long(0); },
     [](Airfield& a) {
         a.numsections = 1;
         a.sections[0].texture = "";
         a.sections[0].numpoints = 1;
         a.sections[0].points[0] = {1, 2, 3, 4, 5};
         // Only the count becomes 0. The element records keep the pattern, and the comparison
         // checks that they do.
         a.sections[0].numelements = 0;
     },
     nullptr},
    {"a 255-character name fills the field but for one zero",
     [] { return FileBytes().Long(1).Name(Name255()).Long(0).Long(1).Element(4, 5, 6); },
     [](Airfield& a) {
         a.numsections = 1;
         a.sections[0].texture = Name255();
         a.sections[0].numpoints = 0;
         a.sections[0].numelements = 1;
         // The section has no points, yet corners 4, 5 and 6 are accepted: corners are not checked
         // against the point count.
         a.sections[0].elements[0] = {4, 5, 6};
     },
     nullptr},
    {"bytes after a name's zero are skipped and saved as zeros",
     [] { return FileBytes().Long(1).Name("abc", 0x5A).Long(1).Point(7, 8, 9, 0, 1).Long(0); },
     [](Airfield& a) {
         a.numsections = 1;
         a.sections[0].texture = "abc";
         a.sections[0].numpoints = 1;
         a.sections[0].points[0] = {7, 8, 9, 0, 1};
         a.sections[0].numelements = 0;
     },
     [] { return FileBytes().Long(1).Name("abc").Long(1).Point(7, 8, 9, 0, 1).Long(0); }},
    {"256 points and 256 elements have the count bytes 00 01 00 00",
     [] {
         FileBytes f;
         // The count is given as raw bytes, not through Long, so the test fixes its byte order by
         // itself: 00 01 00 00 is 1 * 256.
         f.Long(1).Name("full").Raw({0x00, 0x01, 0x00, 0x00});
         for (int k = 0; k < 256; ++k) {
             const PointRec p = NumberedPoint(k);
             f.Point(p.x, p.y, p.z, p.u, p.v);
         }
         f.Raw({0x00, 0x01, 0x00, 0x00});
         // Corners run from (0, 255, 0) to (255, 0, -255), so swapped corners or a lost sign would
         // show.
         for (int k = 0; k < 256; ++k)
             f.Element(k, 255 - k, -k);
         return f;
     },
     [](Airfield& a) {
         a.numsections = 1;
         SectionRec& s = a.sections[0];
         s.texture = "full";
         s.numpoints = 256;
         s.numelements = 256;
         for (int k = 0; k < 256; ++k) {
             s.points[k] = NumberedPoint(k);
             // The casts are required: braces don't allow an int variable to narrow to int16_t.
             s.elements[k] = {static_cast<int16_t>(k), static_cast<int16_t>(255 - k),
                              static_cast<int16_t>(-k)};
         }
     },
     nullptr},
    {"corners -1, 300 and -32768 are FF FF, 2C 01 and 00 80",
     [] {
         // 300 is 0x012C, low byte first. Negative corners are stored and read back like any
         // others.
         return FileBytes().Long(1).Name("t").Long(0).Long(1).Raw(
             {0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x80});
     },
     [](Airfield& a) {
         a.numsections = 1;
         a.sections[0].texture = "t";
         a.sections[0].numpoints = 0;
         a.sections[0].numelements = 1;
         a.sections[0].elements[0] = {-1, 300, -32768};
     },
     nullptr},
    {"65 sections are read",
     [] {
         FileBytes f;
         // The largest count allowed; 66 is among the refused files.
         f.Long(65);
         for (int s = 0; s < 65; ++s)
             f.Name(Numbered("s", s)).Long(0).Long(0);
         return f;
     },
     [](Airfield& a) {
         a.numsections = 65;
         for (int s = 0; s < 65; ++s) {
             a.sections[s].texture = Numbered("s", s);
             a.sections[s].numpoints = 0;
             a.sections[s].numelements = 0;
         }
     },
     nullptr},
    {"bytes after the last section are ignored",
     [] {
         FileBytes f;
         for (uint8_t b : WorkedExampleBytes())
             f.Raw({b});
         // The first four extra bytes would read as a count of 7. They must neither be taken as
         // more data nor cause a refusal, and the save drops all 304 of them.
         return f.Raw({0x07, 0x00, 0x00, 0x00}).Fill(300, 0xFF);
     },
     SetWorkedExample,
     [] {
         FileBytes f;
         for (uint8_t b : WorkedExampleBytes())
             f.Raw({b});
         return f;
     }},
    {"a section count of 0 reads nothing that follows",
     [] { return FileBytes().Long(0).Name("ignored").Long(5); },
     [](Airfield& a) { a.numsections = 0; }, [] { return FileBytes().Long(0); }},
};

TEST(ValidFiles, ReadAsTheLayoutSaysAndWriteBack) {
    int seed = 100;
    for (const ValidFileCase& c : kValidFiles) {
        SCOPED_TRACE(c.what);
        const Bytes file = c.file().bytes();
        auto airfield = std::make_unique<Airfield>();
        // A new seed for each case, so that slots left over from one case can't match the next by
        // chance.
        FillPattern(*airfield, ++seed);
        // The copy has to be taken after the fill and before the read. It then holds the former
        // content, on which expect lays what the file sets.
        auto expected = std::make_unique<Airfield>(*airfield);
        c.expect(*expected);
        const FileError e = ReadAirfield(file, *airfield);
        // The message is only evaluated when the check fails, which is when there is an error to
        // dereference.
        ASSERT_FALSE(e) << *e;
        EXPECT_EQ(AirfieldDifference(*airfield, *expected), "");
        // The write-back leaves out everything the file didn't cover, although the airfield still
        // holds pattern values in those slots.
        EXPECT_EQ(Write(*airfield), c.saved ? c.saved().bytes() : file);
    }
}

// Two sections: the worked example's, then one of two points and two elements, 610 bytes in
// all. Section 2 starts at byte 294: name 294-549, point count 550, points 554-593, element
// count 594, elements 598-609.
FileBytes TwoSectionsUpTo(int part) {
    // Builds the file up to a chosen part: 0 stops after section 1, 1 adds the second name, 2 its
    // point count, 3 the points, 4 its element count and 5 the elements. A caller can append a
    // faulty field where the good one would stand, as in part 1 followed by Long(257).
    FileBytes f;
    f.Long(2);
    // Starts at 4 to skip the worked example's own section count of 1, which the 2 above replaces.
    for (std::size_t i = 4; i < WorkedExampleBytes().size(); ++i)
        f.Raw({WorkedExampleBytes()[i]});
    if (part >= 1) f.Name("second");
    if (part >= 2) f.Long(2);
    if (part >= 3) f.Point(1, 2, 3, 4, 5).Point(6, 7, 8, 9, 10);
    if (part >= 4) f.Long(2);
    if (part >= 5) f.Element(0, 1, 1).Element(1, 0, 0);
    return f;
}

Bytes Cut(FileBytes f, std::size_t size) {
    Bytes b = f.bytes();
    // The cut must really shorten the file: resize to a larger size would append zeros and test
    // something else.
    EXPECT_LT(size, b.size());
    b.resize(size);
    return b;
}

// Shows that the whole fixture loads, so that a refusal below comes from the one change made to
// it.
TEST(RefusedFiles, LayoutOfTheTwoSectionFixture) {
    const Bytes whole = TwoSectionsUpTo(5).bytes();
    ASSERT_EQ(whole.size(), 610u);
    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(ReadAirfield(whole, *airfield));
    EXPECT_EQ(airfield->numsections, 2);
    EXPECT_EQ(airfield->sections[1].points[1].x, 6.0f);
    EXPECT_EQ(airfield->sections[1].points[1].z, 8.0f);
    EXPECT_EQ(airfield->sections[1].elements[1].p1, 1);
}

struct RefusedCase {
    const char* what;
    Bytes file;
    const char* message;
};

std::vector<RefusedCase> RefusedCases() {
    // All 66 sections are present in full, so the count alone is the reason for the refusal and
    // not an early end of the file. The 257 points and 300 elements below are complete for the
    // same reason.
    FileBytes sixtysix;
    sixtysix.Long(66);
    for (int s = 0; s < 66; ++s)
        sixtysix.Name("s").Long(0).Long(0);
    FileBytes points257 = TwoSectionsUpTo(1).Long(257);
    for (int k = 0; k < 257; ++k)
        points257.Point(0, 0, 0, 0, 0);
    // The element count that follows the points, so the section is whole apart from having one
    // point too many.
    points257.Long(0);
    FileBytes elements300 = TwoSectionsUpTo(1).Long(0).Long(300);
    for (int k = 0; k < 300; ++k)
        elements300.Element(0, 0, 0);
    // Messages count sections from 1 and bytes from 0. For a truncated file the byte named is its
    // size: cut to 584 bytes, it holds 30 of the 40 point bytes that start at 554. In section 1
    // the elements start at 288, so a cut at 290 leaves two of their six bytes.
    return {
        {"66 sections", sixtysix.bytes(),
         "The file holds 66 sections; an airfield holds at most 65."},
        {"a section count of -1", FileBytes().Long(-1).bytes(),
         "The file gives a negative section count (-1)."},
        {"a section count of 00 00 00 80", FileBytes().Raw({0, 0, 0, 0x80}).Fill(600, 0).bytes(),
         "The file gives a negative section count (-2147483648)."},
        {"257 points", points257.bytes(), "Section 2 has 257 points; a section holds at most 256."},
        {"300 elements", elements300.bytes(),
         "Section 2 has 300 elements; a section holds at most 256."},
        {"a negative point count", TwoSectionsUpTo(1).Long(-5).Long(0).bytes(),
         "Section 2 has a negative point count (-5)."},
        {"a negative element count",
         TwoSectionsUpTo(1).Long(0).Raw({0xFF, 0xFF, 0xFF, 0xFF}).Fill(60, 0).bytes(),
         "Section 2 has a negative element count (-1)."},
        {"a name field without a zero in section 2",
         TwoSectionsUpTo(0).Fill(256, 'x').Long(0).Long(0).bytes(),
         "The texture name of section 2 has no ending zero byte in its 256 bytes (from byte "
         "294)."},
        {"a name field without a zero in section 1",
         FileBytes().Long(1).Fill(256, 0xFF).Long(0).Long(0).bytes(),
         "The texture name of section 1 has no ending zero byte in its 256 bytes (from byte 4)."},
        {"an empty file", {}, "The file is empty; an airfield file starts with its section count."},
        {"truncated in the section count",
         {0x01, 0x00, 0x00},
         "The file ends at byte 3, inside the section count."},
        {"truncated at the start of a name", TwoSectionsUpTo(0).bytes(),
         "The file ends at byte 294, inside the texture name of section 2."},
        {"truncated in a name", Cut(TwoSectionsUpTo(5), 400),
         "The file ends at byte 400, inside the texture name of section 2."},
        {"truncated in a point count", Cut(TwoSectionsUpTo(5), 552),
         "The file ends at byte 552, inside the point count of section 2."},
        {"truncated in the points", Cut(TwoSectionsUpTo(5), 584),
         "The file ends at byte 584, inside the points of section 2."},
        {"truncated at an element count", Cut(TwoSectionsUpTo(5), 594),
         "The file ends at byte 594, inside the element count of section 2."},
        {"truncated in the elements", Cut(TwoSectionsUpTo(5), 609),
         "The file ends at byte 609, inside the elements of section 2."},
        {"truncated in the elements of section 1", Cut(TwoSectionsUpTo(5), 290),
         "The file ends at byte 290, inside the elements of section 1."},
    };
}

TEST(RefusedFiles, SayWhatAndWhereAndLeaveTheAirfieldAsItWas) {
    int seed = 200;
    for (const RefusedCase& c : RefusedCases()) {
        SCOPED_TRACE(c.what);
        auto airfield = std::make_unique<Airfield>();
        FillPattern(*airfield, ++seed);
        auto before = std::make_unique<Airfield>(*airfield);
        const FileError e = ReadAirfield(c.file, *airfield);
        // ASSERT, since the next line dereferences the error.
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        // In many of these files section 1 is whole and only section 2 is bad. A reader that
        // stored sections as it went would have changed slot 0 by now, so the whole layout has to
        // be accepted before the first store.
        EXPECT_EQ(AirfieldDifference(*airfield, *before), "");
    }
}

TEST(LeftoverSlots, ALoadOfTwoSectionsAfterFiveKeepsSections2To4) {
    FileBytes five;
    five.Long(5);
    for (int s = 0; s < 5; ++s) {
        five.Name(Numbered("five", s)).Long(2);
        // The second point's x is s + 10, so section 1 has x = 11 at point 1. The smaller file has
        // one point there, and that value is looked for after its load.
        five.Point(s, s, s, 0, 0).Point(s + 10.0f, 1, 2, 3, 4).Long(1).Element(s, s, s);
    }
    FileBytes two;
    two.Long(2);
    for (int s = 0; s < 2; ++s)
        two.Name(Numbered("two", s)).Long(1).Point(-1, -2, -3, -4, -5).Long(0);

    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(ReadAirfield(five.bytes(), *airfield));
    // Taken between the two loads: it holds the first file's values, and the lines below add only
    // what the second file sets.
    auto expected = std::make_unique<Airfield>(*airfield);
    ASSERT_FALSE(ReadAirfield(two.bytes(), *airfield));

    expected->numsections = 2;
    for (int s = 0; s < 2; ++s) {
        SectionRec& sec = expected->sections[s];
        sec.texture = Numbered("two", s);
        sec.numpoints = 1;
        sec.points[0] = {-1, -2, -3, -4, -5};
        sec.numelements = 0;  // element 0 and point 1 stay from the earlier file
    }
    EXPECT_EQ(AirfieldDifference(*airfield, *expected), "");
    // Slot 4 lies past the new count of 2, but still has its name.
    EXPECT_EQ(airfield->sections[4].texture, "five4");
    EXPECT_EQ(airfield->sections[1].points[1].x, 11.0f);
    // Leftovers stay in memory only: the save follows the new counts and gives exactly the second
    // file.
    EXPECT_EQ(Write(*airfield), two.bytes());
}

TEST(LeftoverSlots, ASectionOfThreePointsInASlotOfTenKeepsPoints3To9) {
    FileBytes ten;
    ten.Long(1).Name("ten").Long(10);
    for (int k = 0; k < 10; ++k)
        ten.Point(100.0f + k, 200.0f + k, 300.0f + k, 0.25f, 0.75f);
    ten.Long(6);
    // The last element, number 5, is (5, 6, 7). It lies past the later count of 1, and its p3 is
    // checked at the end.
    for (int k = 0; k < 6; ++k)
        ten.Element(k, k + 1, k + 2);
    FileBytes three;
    three.Long(1).Name("three").Long(3);
    for (int k = 0; k < 3; ++k)
        three.Point(k, k, k, k, k);
    three.Long(1).Element(0, 1, 7);  // corner 7 names a leftover point

    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(ReadAirfield(ten.bytes(), *airfield));
    auto expected = std::make_unique<Airfield>(*airfield);
    ASSERT_FALSE(ReadAirfield(three.bytes(), *airfield));

    SectionRec& sec = expected->sections[0];
    sec.texture = "three";
    sec.numpoints = 3;
    for (int k = 0; k < 3; ++k)
        sec.points[k] = {float(k), float(k), float(k), float(k), float(k)};
    sec.numelements = 1;
    sec.elements[0] = {0, 1, 7};
    EXPECT_EQ(AirfieldDifference(*airfield, *expected), "");
    // Index 7 is past numpoints = 3 but within the 256 slots, so it finds point 7 of the first
    // file: x = 100 + 7, y = 200 + 7. Clearing unused slots on load would change what such an
    // element refers to.
    const PointRec& seven = airfield->sections[0].points[airfield->sections[0].elements[0].p3];
    EXPECT_EQ(seven.x, 107.0f);
    EXPECT_EQ(seven.y, 207.0f);
    EXPECT_EQ(airfield->sections[0].elements[5].p3, 7);
    // Corner 7 is saved as it stands, although the saved file has only three points.
    EXPECT_EQ(Write(*airfield), three.bytes());
}

TEST(LeftoverSlots, ZSurvivesALoadAndASaveBitForBit) {
    const uint32_t zbits[] = {
        0x7FC00001u,  // quiet NaN with a payload
        0x7F800001u,  // signalling NaN
        0xFFBFFFFFu,  // negative signalling NaN, every payload bit set
        0x80000000u,  // -0
        0x00000001u,  // smallest subnormal
        0x807FFFFFu,  // largest negative subnormal
        0x7F800000u,  // +infinity
        0xFF800000u,  // -infinity
        0x12345678u,
    };
    FileBytes file;
    file.Long(1).Name("z").Long(std::size(zbits));
    for (uint32_t z : zbits)
        file.Point(1, 2, std::bit_cast<float>(z), 3, 4);
    file.Long(0);

    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(ReadAirfield(file.bytes(), *airfield));
    for (std::size_t k = 0; k < std::size(zbits); ++k) {
        // Compared as integers, because as floats a NaN is unequal even to itself and -0 equals 0.
        EXPECT_EQ(std::bit_cast<uint32_t>(airfield->sections[0].points[k].z), zbits[k]) << k;
    }
    EXPECT_EQ(Write(*airfield), file.bytes());
}

TEST(StartUp, EverySlotIsZeroAndNoDragIsUnderWay) {
    // The array sizes must agree with the limits the reader enforces, 65 sections and 256 points
    // or elements, since a file at those limits fills every slot.
    static_assert(std::tuple_size_v<decltype(Airfield::sections)> == 65);
    static_assert(std::tuple_size_v<decltype(SectionRec::points)> == 256);
    static_assert(std::tuple_size_v<decltype(SectionRec::elements)> == 256);

    // Built over memory full of other bytes, so that a member without a start value shows.
    auto raw = std::make_unique<unsigned char[]>(sizeof(Airfield) + sizeof(EditorState));
    std::memset(raw.get(), 0xAB, sizeof(Airfield) + sizeof(EditorState));
    // No parentheses or braces after the type: Airfield() could zero the memory first and so hide
    // a member that has no start value.
    auto* airfield = new (raw.get()) Airfield;
    auto* state = new (raw.get() + sizeof(Airfield)) EditorState;

    EXPECT_EQ(airfield->numsections, 0);
    for (const SectionRec& sec : airfield->sections) {
        EXPECT_EQ(sec.texture, "");
        EXPECT_EQ(sec.numpoints, 0);
        EXPECT_EQ(sec.numelements, 0);
        for (const PointRec& pt : sec.points) {
            // Compared by bits, so a -0 would fail too. ASSERT stops at the first wrong slot;
            // there are 65 * 256 * 5 = 83200 floats to look at.
            for (float f : {pt.x, pt.y, pt.z, pt.u, pt.v})
                ASSERT_EQ(std::bit_cast<uint32_t>(f), 0u);
        }
        for (const ElementRec& el : sec.elements) {
            ASSERT_EQ(el.p1, 0);
            ASSERT_EQ(el.p2, 0);
            ASSERT_EQ(el.p3, 0);
        }
    }
    EXPECT_EQ(state->currsec, 0);
    EXPECT_EQ(state->zoom, 0);
    EXPECT_EQ(state->xorigin, 0);
    EXPECT_EQ(state->yorigin, 0);
    // -1 stands for no point, as 0 is the index of a real one.
    EXPECT_EQ(state->dragpt, -1);
    EXPECT_EQ(state->dragpt2, -1);
    // Objects made by placement new need their destructors called by hand. The unique_ptr frees
    // only the bytes, and it does so after these two calls.
    state->~EditorState();
    airfield->~Airfield();
}

TEST(StartUp, ASaveBeforeAnyLoadHoldsOnlyACountOfZero) {
    auto airfield = std::make_unique<Airfield>();
    // Points and elements added before the first load go into start-up slots.
    airfield->sections[0].numpoints = 1;
    airfield->sections[0].points[0] = {5, 6, 0, 0, 0};
    airfield->sections[9].numelements = 1;
    // numsections is still 0, so the writer reaches neither slot 0 nor slot 9, whatever they hold.
    EXPECT_EQ(Write(*airfield), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST(FullCapacity, SixtyFiveFullSectionsAreHeldAndSaved) {
    auto airfield = std::make_unique<Airfield>();
    airfield->numsections = 65;
    for (int s = 0; s < 65; ++s) {
        SectionRec& sec = airfield->sections[s];
        sec.texture = std::string(255, static_cast<char>('A' + s % 26));
        sec.numpoints = 256;
        sec.numelements = 256;
        for (int k = 0; k < 256; ++k) {
            // Adding s shifts the points from section to section, and p2 below holds s itself, so
            // a section stored in the wrong slot is noticed.
            sec.points[k] = NumberedPoint(k + s);
            sec.elements[k] = {static_cast<int16_t>(k), static_cast<int16_t>(s),
                               static_cast<int16_t>(-k)};
        }
    }
    const Bytes bytes = Write(*airfield);
    constexpr std::size_t kSection = SectionBytes(256, 256);
    ASSERT_EQ(bytes.size(), kMaxFileBytes);
    // The last section starts at 4 + 64 * 6920 = 442884. Its point count follows the 256-byte
    // name, and its element count follows 256 points of 20 bytes, 5120 in all.
    const std::size_t last = 4 + 64 * kSection;
    EXPECT_EQ(Bytes(bytes.begin() + last + 256, bytes.begin() + last + 260),
              (Bytes{0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Bytes(bytes.begin() + last + 260 + 5120, bytes.begin() + last + 264 + 5120),
              (Bytes{0x00, 0x01, 0x00, 0x00}));

    auto back = std::make_unique<Airfield>();
    // Every slot is covered by this file, so nothing of the pattern may remain and the result can
    // be compared with the source airfield directly.
    FillPattern(*back, 3);
    ASSERT_FALSE(ReadAirfield(bytes, *back));
    EXPECT_EQ(AirfieldDifference(*back, *airfield), "");
}

}  // namespace
}  // namespace ostrane
