// The JSON form: its exact text, the exact reading of numbers, round trips 3dz -> json -> 3dz
// and json -> 3dz -> json over hand-made fixtures, the sample and seeded random airfields, and
// every kind of document from-json refuses, with its message and nothing written; the schema
// over every fixture's JSON, and diff over seeded random airfields.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli/airfield_diff.h"
#include "cli/airfield_json.h"
#include "cli/float_text.h"
#include "model/airfield_file.h"
#include "model/file3dz.h"
#include "model/text1252.h"
#include "tests/support/airfield_testing.h"
#include "tests/support/run_program.h"

namespace ostrane {
namespace {

using cli::AirfieldFromJson;
using cli::AirfieldToJson;
using test::FileBytes;
using test::InUseDifference;
using test::ReadWhole;
using test::RunProgram;
using test::ScratchFolder;
using test::Text;
using test::WriteWhole;
using Bytes = std::vector<uint8_t>;

// The program's path comes from a macro the build defines. Tests that pass it to RunProgram start
// a separate process and so also cover arguments, exit status, messages and files; the others call
// the library functions directly in this process.
const std::string kProgram = OSTRANE_3DZ;

// A NaN with a chosen payload has no literal, so such floats are written here by their 32 bits:
// Bits(0x7F800000) is plus infinity and Bits(0x7FC00001) a NaN with payload 1. bit_cast copies the
// bits and converts nothing.
float Bits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

TEST(FloatText, IsTheShortestDecimalThatReadsBackOrTheBits) {
    // Above 2^24 neighbouring floats are 2 apart, so 16777216 and 16777218 are next to each other
    // and still need different texts. At the other end one digit is enough: the smallest subnormal
    // is about 1.4e-45, yet "1e-45" is nearer to it than to any other float, and twice that value
    // reads back from "3e-45".
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {100.0f, "100"},
        {-50.0f, "-50"},
        {-0.0f, "-0"},
        {16777216.0f, "16777216"},
        {16777218.0f, "16777218"},
        {123456.7f, "123456.7"},
        {1e10f, "1e+10"},
        {1e-7f, "1e-07"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_MIN, "1.1754944e-38"},
        {FLT_TRUE_MIN, "1e-45"},
        {Bits(0x00000002), "3e-45"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(cli::ExactText(value), text);
    // The bits are written in lower case and padded with zeros to eight digits, so that 1 becomes
    // "0x00000001". The reader below takes digits of either case, but the "x" in lower case only.
    EXPECT_EQ(cli::BitsText(Bits(0x7FC00001)), "0x7fc00001");
    EXPECT_EQ(cli::BitsText(Bits(0x00000001)), "0x00000001");
    // The results are compared as integers because a NaN is unequal to every float, itself
    // included.
    EXPECT_EQ(std::bit_cast<uint32_t>(*cli::FloatFromBitsText("0xFF800000")), 0xFF800000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(*cli::FloatFromBitsText("0x7fC00abc")), 0x7FC00ABCu);
    // Apart from the first three, which have too few digits, too many, or a capital X, these texts
    // are ten characters long like a good one, with a sign, a space or a "g" in the place of a
    // digit. A check of the length alone would let them through, and so would a number parser that
    // skips spaces or takes a sign.
    for (const char* bad : {"7fc00000", "0x7fc0000", "0x7fc000000", "0X7fc00000", "0x-7fc0000",
                            "0x+7fc0000", "0x7fc0000g", " 0x7fc0000"}) {
        EXPECT_FALSE(cli::FloatFromBitsText(bad)) << bad;
    }
}

TEST(ToJson, WritesTheDocumentedForm) {
    auto airfield = std::make_unique<Airfield>();
    airfield->numsections = 2;
    SectionRec& sec = airfield->sections[0];
    // A quote, a backslash, a control character, then the bytes 80, FF and 81.
    sec.texture = TextFromBytes("q\"b\\\x01\x80\xFF\x81");
    sec.numpoints = 2;
    // The two points cover both ways of writing a coordinate: finite values, subnormals included,
    // are plain numbers, while infinities and NaNs, which JSON numbers cannot express, become
    // objects with a "bits" member.
    sec.points[0] = {-0.0f, Bits(0x7FC00001), Bits(0x7F800000), FLT_TRUE_MIN, 0.1f};
    sec.points[1] = {16777216.0f, Bits(0xFF800000), 1e10f, Bits(0xFFFFFFFF), 1.0f / 3.0f};
    sec.numelements = 2;
    // The corners reach both ends of the 16-bit range. 300 and -1 name no point of a section that
    // has two, and they are written all the same: the JSON carries corners as they are, without
    // checking them against the point count.
    sec.elements[0] = {-32768, 32767, 0};
    sec.elements[1] = {-1, 300, 7};
    airfield->sections[1].texture = "";
    // Slots beyond the counts are not part of the airfield.
    airfield->sections[1].points[0].x = 5.0f;
    airfield->sections[2].texture = "unused";
    // The name's bytes come out as UTF-8: 80 is the euro sign U+20AC in code page 1252, FF is
    // U+00FF, and 81, which the code page leaves undefined, becomes U+0081. Minus zero is written
    // "-0.0" although ExactText gives "-0", since a JSON reader that takes "-0" for an integer
    // would lose the sign.
    EXPECT_EQ(AirfieldToJson(*airfield),
              "{\n"
              "  \"sections\": [\n"
              "    {\n"
              "      \"texture\": \"q\\\"b\\\\\\u0001\xE2\x82\xAC\xC3\xBF\xC2\x81\",\n"
              "      \"points\": [\n"
              "        {\"x\": -0.0, \"y\": {\"bits\": \"0x7fc00001\"}, \"z\": {\"bits\": "
              "\"0x7f800000\"}, \"u\": 1e-45, \"v\": 0.1},\n"
              "        {\"x\": 16777216, \"y\": {\"bits\": \"0xff800000\"}, \"z\": 1e+10, \"u\": "
              "{\"bits\": \"0xffffffff\"}, \"v\": 0.33333334}\n"
              "      ],\n"
              "      \"elements\": [\n"
              "        [-32768, 32767, 0],\n"
              "        [-1, 300, 7]\n"
              "      ]\n"
              "    },\n"
              "    {\n"
              "      \"texture\": \"\",\n"
              "      \"points\": [],\n"
              "      \"elements\": []\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// A document of one section with one point whose x is `number`, corners as given.
std::string OnePoint(const std::string& x, const std::string& corners = "0, 0, 0") {
    // Both arguments go into the text as they are, without quoting or checks, so a caller can pass
    // a number, an object or something that is no JSON at all. The value of x starts at column 49,
    // and messages expected in BadDocuments count on that: a change to this text moves their
    // columns.
    return "{\"sections\": [{\"texture\": \"t\", \"points\": [{\"x\": " + x +
           ", \"y\": 0, \"z\": 0, \"u\": 0, \"v\": 0}], \"elements\": [[" + corners + "]]}]}";
}

TEST(FromJson, ReadsEveryNumberToTheNearestFloat) {
    // The expected values are bits, so that 0 and -0 are told apart. Numbers too small for any
    // float are not refused: 1e-46 is less than half the smallest subnormal and becomes zero,
    // whereas 1e-45 is more than half of it and becomes that subnormal.
    const std::pair<const char*, uint32_t> cases[] = {
        {"0", 0x00000000},
        {"-0", 0x80000000},
        {"-0.0", 0x80000000},
        {"-0e5", 0x80000000},
        {"1", 0x3F800000},
        {"1.0", 0x3F800000},
        {"1e0", 0x3F800000},
        {"0.1", 0x3DCCCCCD},
        {"-50", 0xC2480000},
        {"16777217", 0x4B800000},  // a tie, to the even neighbour 16777216
        {"16777219", 0x4B800002},  // a tie, to the even neighbour 16777220
        // Just above the midpoint between 1 and the next float: through a double it would
        // land on the midpoint and then round down to 1.
        {"1.00000005960464477539062501", 0x3F800001},
        {"1e-46", 0x00000000},
        {"1e-45", 0x00000001},
        {"3.4028235e+38", 0x7F7FFFFF},
        {"340282356779733661637539395458142568447", 0x7F7FFFFF},  // just below the rounding edge
        {"18446744073709551616", 0x5F800000},                     // 2^64, past 64-bit integers
        {"-9223372036854775809", 0xDF000000},                     // below -2^63
        {"{\"bits\": \"0x7fc00001\"}", 0x7FC00001},
        {"{\"bits\": \"0xFF800000\"}", 0xFF800000},
        {"{\"bits\": \"0x3f800000\"}", 0x3F800000},  // any float may be given by its bits
    };
    for (const auto& [text, bits] : cases) {
        SCOPED_TRACE(text);
        auto airfield = std::make_unique<Airfield>();
        // A FileError is empty on success and holds the message on failure, so it may be
        // dereferenced only once it is known to be set. The message after ASSERT_FALSE is
        // evaluated only when the assertion fails, which is just that case.
        const FileError e = AirfieldFromJson(OnePoint(text), *airfield);
        ASSERT_FALSE(e) << *e;
        // Comparing as floats would accept 0 where -0 is due and would fail for the NaN case even
        // when its bits are right.
        EXPECT_EQ(std::bit_cast<uint32_t>(airfield->sections[0].points[0].x), bits);
    }
    auto airfield = std::make_unique<Airfield>();
    // Corners are whole numbers with no sign on zero, so "-0" is taken and gives plain 0, unlike
    // for a coordinate. The other two corners are the limits of the 16-bit range, both of which
    // must be accepted.
    ASSERT_FALSE(AirfieldFromJson(OnePoint("0", "-32768, 32767, -0"), *airfield));
    EXPECT_EQ(airfield->sections[0].elements[0].p1, -32768);
    EXPECT_EQ(airfield->sections[0].elements[0].p2, 32767);
    EXPECT_EQ(airfield->sections[0].elements[0].p3, 0);
}

// ---- Round trips

// Float bits of every kind: NaNs with payloads, infinities, subnormals, zeros, normals, any.
uint32_t RandomFloatBits(std::mt19937_64& rng, int kind) {
    const uint32_t sign = (rng() & 1) ? 0x80000000u : 0u;
    switch (kind) {
        case 0:
            // A quiet NaN: 0x7FC00000 sets the whole exponent and the top bit of the fraction, and
            // the 22 bits below it are the random payload.
            return sign | 0x7FC00000u | static_cast<uint32_t>(rng() & 0x3FFFFFu);
        case 1:
            // A signalling NaN: the top bit of the fraction stays clear and the rest runs from 1
            // to 0x3FFFFF. The 1 + matters, because a fraction of zero would make this an
            // infinity.
            return sign | 0x7F800000u | static_cast<uint32_t>(1 + rng() % 0x3FFFFFu);
        case 2:
            return sign | 0x7F800000u;
        case 3:
            // A subnormal: the exponent is zero and the fraction runs from 1 to 0x7FFFFF, never 0,
            // which would be a zero.
            return sign | static_cast<uint32_t>(1 + rng() % 0x7FFFFFu);
        case 4:
            return sign;
        case 5:
            // A normal float: the exponent field runs from 1 to 254, since 0 belongs to zeros and
            // subnormals and 255 to infinities and NaNs. The shift binds tighter than the |, so
            // only the exponent is moved up by 23 bits.
            return sign | static_cast<uint32_t>(1 + rng() % 254) << 23 |
                   static_cast<uint32_t>(rng() & 0x7FFFFFu);
        default:
            return static_cast<uint32_t>(rng());
    }
}

// An airfield within the format's limits, with random counts (0 and the capacities among
// them), names of any bytes 1 to 255, floats of random bits and corners of any 16-bit value.
void RandomAirfield(Airfield& airfield, uint64_t seed) {
    // The airfield follows from the seed alone, so a seed named in a failure's trace makes the
    // same airfield when the test is run again.
    std::mt19937_64 rng(seed);
    // A quarter of the counts are 0, a quarter are the full capacity, and the rest are spread over
    // 0 to the capacity. A plain uniform draw over 0 to 256 would hit either end only about once
    // in 257 times.
    auto count = [&](int capacity) {
        const auto pick = rng() % 4;
        return pick == 0 ? 0 : pick == 1 ? capacity : static_cast<int32_t>(rng() % (capacity + 1));
    };
    // The remainder runs from 0 to 65, so an airfield without sections and one with the most that
    // fit can both occur.
    airfield.numsections = static_cast<int32_t>(rng() % 66);
    for (int s = 0; s < airfield.numsections; ++s) {
        SectionRec& sec = airfield.sections[s];
        // The length is 0 to 255, the longest name a file holds, and the bytes below are 1 to 255:
        // a zero character cannot be part of a name.
        std::string name(rng() % 256, ' ');
        for (char& c : name)
            c = static_cast<char>(1 + rng() % 255);
        sec.texture = TextFromBytes(name);
        sec.numpoints = count(kMaxPoints);
        sec.numelements = count(kMaxElements);
        // Each coordinate gets its own kind from 0 to 6, where 6 falls to the default case of
        // RandomFloatBits. Slots past the counts are left as a new Airfield has them.
        for (int k = 0; k < sec.numpoints; ++k) {
            for (float* f : {&sec.points[k].x, &sec.points[k].y, &sec.points[k].z, &sec.points[k].u,
                             &sec.points[k].v}) {
                *f = Bits(RandomFloatBits(rng, static_cast<int>(rng() % 7)));
            }
        }
        for (int k = 0; k < sec.numelements; ++k) {
            // One 64-bit draw serves all three corners: bits 0 to 15, 16 to 31 and 32 to 47. Each
            // cast keeps the low 16 bits, so every value from -32768 to 32767 can occur.
            const uint64_t r = rng();
            sec.elements[k] = {static_cast<int16_t>(r), static_cast<int16_t>(r >> 16),
                               static_cast<int16_t>(r >> 32)};
        }
    }
}

TEST(RoundTrip, RandomAirfieldsComeBackBitForBit) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto made = std::make_unique<Airfield>();
        RandomAirfield(*made, seed);
        Bytes file;
        ASSERT_FALSE(WriteAirfield(*made, file));

        // The airfield goes through the binary file first, so the JSON is made from what the
        // reader delivers and not from the airfield as built. The end result is still compared
        // with the built one, which checks the whole chain.
        auto read = std::make_unique<Airfield>();
        ASSERT_FALSE(ReadAirfield(file, *read));
        const std::string json = AirfieldToJson(*read);
        auto back = std::make_unique<Airfield>();
        const FileError e = AirfieldFromJson(json, *back);
        ASSERT_FALSE(e) << *e;
        // InUseDifference gives an empty string when the two airfields agree. What it finds is
        // printed on failure, which tells more than the comparison of whole files below.
        EXPECT_EQ(InUseDifference(*back, *made), "");
        Bytes again;
        ASSERT_FALSE(WriteAirfield(*back, again));
        // EXPECT_TRUE on the comparison keeps a failure from printing both files, which can be
        // hundreds of thousands of bytes each.
        EXPECT_TRUE(again == file);
        EXPECT_EQ(AirfieldToJson(*back), json);
    }
}

// One bit flipped anywhere in a random airfield, a NaN's payload or a zero's sign included, is
// the one difference diff finds, named by its section (from 1), point and field; a corner
// changed likewise.
TEST(Diff, FindsTheOneBitFlippedInARandomAirfield) {
    // The letters stand in the same order as the pointers in the field array below, because one
    // index picks both the field to change and the name expected in the text.
    const char* const fields = "xyzuv";
    int tried = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto a = std::make_unique<Airfield>();
        RandomAirfield(*a, seed);
        // The choices come from a generator of their own, seeded differently from the one that
        // built the airfield, so they do not repeat the draws that shaped it.
        std::mt19937_64 rng(seed * 7919);
        std::vector<int> withpoints, withelements;
        for (int s = 0; s < a->numsections; ++s) {
            if (a->sections[s].numpoints > 0) withpoints.push_back(s);
            if (a->sections[s].numelements > 0) withelements.push_back(s);
        }
        // Some random airfields have no section with points or none with elements. They are
        // skipped, because the picks below take a remainder by the list's size and would divide by
        // zero.
        if (withpoints.empty() || withelements.empty()) continue;
        ++tried;
        // The copy must be independent of the original, as the change is made in b alone. The two
        // must first compare as equal even where they hold NaNs, which a comparison of floats with
        // == would report as different.
        auto b = std::make_unique<Airfield>(*a);
        EXPECT_TRUE(cli::DiffAirfields(*a, *b).empty());

        // withpoints lists only sections that have points, so the remainder by numpoints on the
        // next line is by at least 1.
        const int s = withpoints[rng() % withpoints.size()];
        const int k = static_cast<int>(rng() % a->sections[s].numpoints);
        const int f = static_cast<int>(rng() % 5);
        PointRec& pt = b->sections[s].points[k];
        // XOR with a single set bit changes the value whatever it was, so one difference is due
        // for certain. Flipping bit 31 of a zero gives the other zero, which only a comparison of
        // bits can notice.
        float* field[] = {&pt.x, &pt.y, &pt.z, &pt.u, &pt.v};
        *field[f] = Bits(std::bit_cast<uint32_t>(*field[f]) ^ (1u << (rng() % 32)));
        auto diffs = cli::DiffAirfields(*a, *b);
        ASSERT_EQ(diffs.size(), 1u);
        EXPECT_EQ(diffs[0].kind, cli::Difference::Point);
        // Section and record are counted from 0 in the Difference. The text counts sections from 1
        // but points from 0: a change at s = 2, k = 5 in y starts "section 3: point 5: y ".
        EXPECT_EQ(diffs[0].section, s);
        EXPECT_EQ(diffs[0].record, k);
        const std::string line = cli::DiffText(diffs, *a, *b);
        const std::string start = "section " + std::to_string(s + 1) + ": point " +
                                  std::to_string(k) + ": " + fields[f] + " ";
        // Only the start of the line is compared. The values after it depend on the random bits,
        // so the single newline is checked separately to show that the text has one line.
        EXPECT_EQ(line.substr(0, start.size()), start) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;

        *b = *a;
        // b has just been set back to a, so the point changed above does not count as a second
        // difference here.
        const int se = withelements[rng() % withelements.size()];
        const int ke = static_cast<int>(rng() % a->sections[se].numelements);
        // For bit 15 the cast turns 32768 into -32768, whose 16 bits are just the sign bit, so
        // here too exactly one bit of p2 changes.
        b->sections[se].elements[ke].p2 ^= static_cast<int16_t>(1 << (rng() % 16));
        diffs = cli::DiffAirfields(*a, *b);
        ASSERT_EQ(diffs.size(), 1u);
        EXPECT_EQ(diffs[0].kind, cli::Difference::Element);
        EXPECT_EQ(diffs[0].section, se);
        EXPECT_EQ(diffs[0].record, ke);
    }
    // Seeds can be skipped, so this makes sure that more than half of the 60 were really tested
    // and that the test cannot pass by skipping nearly all of them.
    EXPECT_GT(tried, 30);
}

// Files that the model's tests read, and the sample, each taken through the real program:
// to-json, from-json back, and to-json again.
std::vector<std::pair<std::string, Bytes>> Fixtures() {
    std::vector<std::pair<std::string, Bytes>> files;
    files.emplace_back("no sections", FileBytes().Long(0).bytes());
    // FileBytes appends the fields in the order of the calls, which must be the order of the file:
    // the number of sections, then for each section its name, the number of points, the points,
    // the number of elements and the elements. Nothing here ties the counts given to Long to the
    // records that follow; they must be kept in step by hand.
    files.emplace_back("the worked example", FileBytes()
                                                 .Long(1)
                                                 .Name("abc")
                                                 .Long(1)
                                                 .Point(100, -50, 0, 0.5f, 1)
                                                 .Long(1)
                                                 .Element(0, 0, 0)
                                                 .bytes());
    // The name field is filled with 256 zero bytes directly, so the file's bytes are plain and an
    // empty name must come back as the same 256 zeros.
    files.emplace_back(
        "an empty name",
        FileBytes().Long(1).Fill(256, 0).Long(1).Point(1, 2, 3, 4, 5).Long(0).bytes());
    // All byte values but 0, in falling order. At 255 bytes this is also the longest name that
    // fits.
    std::string all;
    for (int b = 255; b >= 1; --b)
        all += static_cast<char>(b);
    files.emplace_back("a name of all 255 bytes",
                       FileBytes().Long(1).Name(all).Long(0).Long(1).Element(4, 5, 6).bytes());
    FileBytes full;
    // 256 is the capacity for both points and elements, so the file holds one section that is
    // completely full.
    full.Long(1).Name("full").Long(256);
    for (int k = 0; k < 256; ++k)
        full.Point(k, -k, k * 0.5f, k / 255.0f, 1.0f - k / 255.0f);
    full.Long(256);
    for (int k = 0; k < 256; ++k)
        full.Element(k, 255 - k, -k);
    files.emplace_back("256 points and 256 elements", full.bytes());
    // No corner here names a point, as the section has none. Such corners must survive the round
    // trip unchanged, neither refused nor clamped.
    files.emplace_back(
        "corners -1, 300 and -32768",
        FileBytes().Long(1).Name("t").Long(0).Long(1).Element(-1, 300, -32768).bytes());
    FileBytes sections65;
    sections65.Long(65);
    for (int s = 0; s < 65; ++s)
        sections65.Name("s" + std::to_string(s)).Long(0).Long(0);
    files.emplace_back("65 sections", sections65.bytes());
    FileBytes odd;
    odd.Long(1).Name("floats").Long(4);
    // Two quiet NaNs, a signalling one and both infinities, all of which take the "bits" form in
    // the JSON.
    odd.Point(Bits(0x7FC00000), Bits(0xFFC00001), Bits(0x7F800001), Bits(0x7F800000),
              Bits(0xFF800000));
    // Values at the edges: both zeros, the smallest subnormal, the negative subnormal of greatest
    // size and the largest float. In the next point 1e-38f is a subnormal too, and the literal
    // 16777217.0f is already 16777216 when it gets here.
    odd.Point(-0.0f, 0.0f, Bits(0x00000001), Bits(0x807FFFFF), FLT_MAX);
    odd.Point(0.1f, -0.1f, 1e-38f, 3e38f, 16777217.0f);
    // The neighbour just above 1, then 16777215, the most negative finite float and the smallest
    // normal one.
    odd.Point(1.0f / 3.0f, Bits(0x3F800001), Bits(0x4B7FFFFF), Bits(0xFF7FFFFF), Bits(0x00800000));
    files.emplace_back("floats of every kind", odd.Long(0).bytes());
    const std::string sample = ReadWhole(OSTRANE_SAMPLE);
    files.emplace_back("the sample airfield", Bytes(sample.begin(), sample.end()));
    return files;
}

TEST(RoundTrip, FixturesAndTheSampleComeBackByteForByteThroughTheProgram) {
    ScratchFolder folder;
    const auto& dir = folder.path();
    for (const auto& [what, bytes] : Fixtures()) {
        SCOPED_TRACE(what);
        // Even an airfield without sections has its four-byte count, so an empty fixture means
        // that something went wrong before the program is run, such as a sample that read as
        // nothing.
        ASSERT_GT(bytes.size(), 0u);
        WriteWhole(dir / "in.3dz", Text(bytes));
        // The program runs inside the scratch folder, so plain file names are enough for input and
        // output.
        const auto tojson = RunProgram(kProgram, {"to-json", "in.3dz", "-o", "in.json"}, dir);
        ASSERT_EQ(tojson.status, 0) << tojson.err;
        EXPECT_EQ(tojson.err, "");
        const auto fromjson = RunProgram(kProgram, {"from-json", "in.json", "-o", "out.3dz"}, dir);
        ASSERT_EQ(fromjson.status, 0) << fromjson.err;
        EXPECT_TRUE(ReadWhole(dir / "out.3dz") == Text(bytes));
        // Without -o the JSON goes to standard output. It must equal the text the first run wrote
        // to in.json, so this also checks that both ways of output give the same bytes.
        const auto again = RunProgram(kProgram, {"to-json", "out.3dz"}, dir);
        EXPECT_TRUE(again.out == ReadWhole(dir / "in.json"));
    }
}

// The JSON of every round-trip fixture, and of a full random airfield, meets the published
// schema, as python3-jsonschema judges it.
TEST(RoundTrip, TheJsonOfEveryFixtureMeetsTheSchema) {
    ScratchFolder folder;
    const auto& dir = folder.path();
    // These are arguments for /usr/bin/env, which looks up python3 on the PATH. The checker's
    // script and the schema come first, and the loop adds the documents after them.
    std::vector<std::string> args = {"python3", OSTRANE_CHECK_SCHEMA, OSTRANE_SCHEMA};
    int n = 0;
    for (const auto& [what, bytes] : Fixtures()) {
        WriteWhole(dir / "in.3dz", Text(bytes));
        // Each document gets a name of its own, since they are all checked together in one run at
        // the end; in.3dz is only a stepping stone and is overwritten each round.
        const std::string json = "fixture" + std::to_string(n++) + ".json";
        ASSERT_EQ(RunProgram(kProgram, {"to-json", "in.3dz", "-o", json}, dir).status, 0) << what;
        args.push_back(json);
    }
    auto made = std::make_unique<Airfield>();
    RandomAirfield(*made, 11);
    // Raising the counts brings in slots that RandomAirfield may not have filled. They hold a new
    // Airfield's values, which are as good as any here: what matters is that every array is at its
    // capacity.
    made->numsections = 65;
    for (SectionRec& sec : made->sections) {
        sec.numpoints = 256;
        sec.numelements = 256;
    }
    WriteWhole(dir / "random.json", AirfieldToJson(*made));
    args.push_back("random.json");
    const auto checked = RunProgram("/usr/bin/env", args, dir);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // The number of documents is checked as well as the status, because a checker that looked at
    // fewer files, or at none, could also end with status 0. The 1 is for random.json.
    EXPECT_NE(checked.out.find("check_schema: " + std::to_string(n + 1) + " documents meet"),
              std::string::npos)
        << checked.out;
}

TEST(FromJson, TakesASchemaMember) {
    auto plain = std::make_unique<Airfield>();
    auto named = std::make_unique<Airfield>();
    ASSERT_EQ(AirfieldFromJson("{\"sections\": [{\"texture\": \"t\", \"points\": [], "
                               "\"elements\": [[1, 2, 3]]}]}",
                               *plain),
              std::nullopt);
    ASSERT_EQ(AirfieldFromJson("{\"$schema\": \"airfield.schema.json\", \"sections\": "
                               "[{\"texture\": \"t\", \"points\": [], \"elements\": [[1, 2, 3]]}]}",
                               *named),
              std::nullopt);
    // The member is accepted but not kept: both airfields give the same JSON, without a "$schema"
    // in it.
    EXPECT_EQ(AirfieldToJson(*named), AirfieldToJson(*plain));
    EXPECT_EQ(named->sections[0].elements[0].p3, 3);
}

TEST(RoundTrip, AFullRandomAirfieldComesBackThroughTheProgram) {
    auto made = std::make_unique<Airfield>();
    RandomAirfield(*made, 7);
    // As in the schema test, the counts are raised to their limits after the random filling, which
    // makes the largest airfield the format can hold.
    made->numsections = 65;
    for (SectionRec& sec : made->sections) {
        sec.numpoints = 256;
        sec.numelements = 256;
    }
    Bytes file;
    ASSERT_FALSE(WriteAirfield(*made, file));
    // A full section takes 256 bytes of name, two counts of 4, 256 points of 20 and 256 elements
    // of 6, together 6920. With 65 of them and the 4-byte section count that gives 65 * 6920 + 4 =
    // 449804.
    ASSERT_EQ(file.size(), 449804u);
    ScratchFolder folder;
    WriteWhole(folder.path() / "full.3dz", Text(file));
    ASSERT_EQ(
        RunProgram(kProgram, {"to-json", "full.3dz", "-o", "full.json"}, folder.path()).status, 0);
    ASSERT_EQ(
        RunProgram(kProgram, {"from-json", "full.json", "-o", "back.3dz"}, folder.path()).status,
        0);
    EXPECT_TRUE(ReadWhole(folder.path() / "back.3dz") == Text(file));
}

// ---- Refused documents

struct BadDocument {
    // The label is only for the trace of a failure. The message is given without the input's name
    // in front and the newline after it, as the test runs each document under two names,
    // "doc.json" and "<stdin>".
    const char* what;
    std::string json;
    std::string message;
};

std::string Points(int n) {
    std::string points;
    // The separator is made a std::string first, because two string literals cannot be joined with
    // +. No comma stands before the first point, so n = 0 gives an empty text and any other n a
    // valid list.
    for (int k = 0; k < n; ++k)
        points += std::string(k ? ", " : "") + "{\"x\": 0, \"y\": 0, \"z\": 0, \"u\": 0, \"v\": 0}";
    return points;
}

std::string Repeated(const std::string& item, int n) {
    std::string items;
    for (int k = 0; k < n; ++k)
        items += (k ? ", " : "") + item;
    return items;
}

// A valid section that holds nothing, for documents whose mistake lies elsewhere: in the number of
// sections, in a later section or in the punctuation around it.
const std::string kSection = "{\"texture\": \"t\", \"points\": [], \"elements\": []}";

// Two kinds of message give a place. Where the text is no JSON, it is line and column, with the
// path where there is one; where the JSON is no airfield, the path alone. Indices in a path start
// at 0, with the section's number from 1 in brackets, so sections[65] is section 66. Names the
// file cannot hold are reported by the section's number only.
std::vector<BadDocument> BadDocuments() {
    // The first mistake in reading order is the one reported: the section with two textures also
    // lacks points and elements, but the repeated key comes first. Text echoed from a document is
    // cut to 40 bytes and "..." is added, so a thousand sevens appear as forty, and an unclosed
    // key as its quote and 39 letters. The columns are counted from these exact texts, so editing
    // a document means counting again.
    return {
        {"an empty document", "",
         "Malformed JSON at line 1, column 1: syntax error while parsing value - unexpected end "
         "of input; expected '[', '{', or a literal."},
        {"an unfinished document", "{\"sections\": [",
         "Malformed JSON at line 1, column 15, in sections[0] (section 1): syntax error while "
         "parsing value - "
         "unexpected end of input; expected '[', '{', or a literal."},
        {"a trailing comma", "{\"sections\": [\n" + kSection + ",\n]}",
         "Malformed JSON at line 3, column 1, in sections[1] (section 2): syntax error while "
         "parsing value - "
         "unexpected ']'; expected '[', '{', or a literal."},
        {"text after the document", "{\"sections\": []} x",
         "Malformed JSON at line 1, column 18: syntax error while parsing value - invalid "
         "literal; last read: '\"sections\": []} x'; expected end of input."},
        // Words some writers give for the floats that no number stands for.
        {"NaN", OnePoint("NaN"),
         "Malformed JSON at line 1, column 49, in sections[0] (section 1).points[0].x: syntax "
         "error while parsing value - invalid literal; last read: '\"x\": N'; JSON has no NaN or "
         "infinity: write a float that no number stands for by its bits, as {\"bits\": "
         "\"0x7fc00000\"}."},
        {"Infinity", OnePoint("Infinity"),
         "Malformed JSON at line 1, column 49, in sections[0] (section 1).points[0].x: syntax "
         "error while parsing value - invalid literal; last read: '\"x\": I'; JSON has no NaN or "
         "infinity: write a float that no number stands for by its bits, as {\"bits\": "
         "\"0x7fc00000\"}."},
        {"-Infinity", OnePoint("-Infinity"),
         "Malformed JSON at line 1, column 50, in sections[0] (section 1).points[0].x: syntax "
         "error while parsing value - invalid number; expected digit after '-'; last read: '-I'; "
         "JSON has no NaN or infinity: write a float that no number stands for by its bits, as "
         "{\"bits\": \"0x7fc00000\"}."},
        {"NaN as a corner, which has no bits form", OnePoint("0", "NaN, 0, 0"),
         "Malformed JSON at line 1, column 100, in sections[0] (section 1).elements[0][0]: syntax "
         "error while parsing value - invalid literal; last read: '\"elements\": [[N'."},
        {"another bare word", OnePoint("nothing"),
         "Malformed JSON at line 1, column 50, in sections[0] (section 1).points[0].x: syntax "
         "error while parsing value - invalid literal; last read: '\"x\": no'."},
        {"a name that is no UTF-8", "{\"sections\": [{\"texture\": \"\xFF\"}]}",
         "Malformed JSON at line 1, column 28, in sections[0] (section 1).texture: syntax error "
         "while parsing "
         "value - invalid string: ill-formed UTF-8 byte; last read: '\"\xFF'."},
        {"a key given twice", "{\"sections\": [{\"texture\": \"a\", \"texture\": \"b\"}]}",
         "sections[0] (section 1): the member \"texture\" is given twice."},
        {"a number beyond the largest float", OnePoint("3.4028236e+38"),
         "sections[0] (section 1).points[0].x: 3.4028236e+38 is outside the range of a 32-bit "
         "float."},
        // Each place holds one kind of value, so nesting deeper than an airfield's is refused
        // where it starts.
        {"nesting deeper than any airfield", "{\"sections\": [[[[[[0]]]]]]}",
         "sections[0] (section 1): expected a section object, found an array."},
        {"nesting in a coordinate", OnePoint("{\"bits\": [[[[0]]]]}"),
         "sections[0] (section 1).points[0].x.bits: expected a string, found an array."},
        {"an array for the document", "[]", "The document: expected an object, found an array."},
        {"no sections", "{}", "The document: the member \"sections\" is missing."},
        {"an unknown member", "{\"sections\": [], \"version\": 1}",
         "The document: unknown member \"version\"."},
        {"a $schema that is no string", "{\"$schema\": 5, \"sections\": []}",
         "$schema: expected a string, found a number."},
        {"a $schema given twice", "{\"$schema\": \"a\", \"$schema\": \"a\", \"sections\": []}",
         "The document: the member \"$schema\" is given twice."},
        {"sections that are no array", "{\"sections\": {}}",
         "sections: expected an array, found an object."},
        {"66 sections", "{\"sections\": [" + Repeated(kSection, 66) + "]}",
         "sections[65] (section 66): an airfield holds at most 65 sections."},
        {"a section that is no object", "{\"sections\": [" + kSection + ", 5]}",
         "sections[1] (section 2): expected a section object, found a number."},
        {"a misspelt member",
         "{\"sections\": [{\"textur\": \"t\", \"points\": [], \"elements\": []}]}",
         "sections[0] (section 1): unknown member \"textur\"."},
        {"a section without elements", "{\"sections\": [{\"texture\": \"t\", \"points\": []}]}",
         "sections[0] (section 1): the member \"elements\" is missing."},
        {"a texture that is a number",
         "{\"sections\": [{\"texture\": 5, \"points\": [], \"elements\": []}]}",
         "sections[0] (section 1).texture: expected a string, found a number."},
        {"257 points",
         "{\"sections\": [" + kSection + ", {\"texture\": \"t\", \"points\": [" + Points(257) +
             "], \"elements\": []}]}",
         "sections[1] (section 2).points[256]: a section holds at most 256 points."},
        {"257 elements",
         "{\"sections\": [{\"texture\": \"t\", \"points\": [], \"elements\": [" +
             Repeated("[0, 0, 0]", 257) + "]}]}",
         "sections[0] (section 1).elements[256]: a section holds at most 256 elements."},
        // Refused at the item after the last that fits, whatever follows: a document of any
        // length within the limit is answered at once.
        {"300,000 points",
         "{\"sections\": [{\"texture\": \"t\", \"points\": [" + Points(300000) +
             "], \"elements\": []}]}",
         "sections[0] (section 1).points[256]: a section holds at most 256 points."},
        {"300,000 elements",
         "{\"sections\": [{\"texture\": \"t\", \"points\": [], \"elements\": [" +
             Repeated("[0, 0, 0]", 300000) + "]}]}",
         "sections[0] (section 1).elements[256]: a section holds at most 256 elements."},
        {"100,000 sections", "{\"sections\": [" + Repeated(kSection, 100000) + "]}",
         "sections[65] (section 66): an airfield holds at most 65 sections."},
        {"an element of 300,000 corners", OnePoint("0", Repeated("0", 300000)),
         "sections[0] (section 1).elements[0]: expected three corners, found more."},
        {"a point without v",
         "{\"sections\": [{\"texture\": \"t\", \"points\": [" + Points(5) +
             ", {\"x\": 0, \"y\": 0, \"z\": 0, \"u\": 0}], \"elements\": []}]}",
         "sections[0] (section 1).points[5]: the member \"v\" is missing."},
        {"a point that is an array",
         "{\"sections\": [{\"texture\": \"t\", \"points\": [[0, 0, 0, 0, 0]], \"elements\": []}]}",
         "sections[0] (section 1).points[0]: expected a point object, found an array."},
        {"a coordinate that is a string", OnePoint("\"1\""),
         "sections[0] (section 1).points[0].x: expected a number or {\"bits\": \"0x...\"}, found a "
         "string."},
        {"a coordinate that is null", OnePoint("null"),
         "sections[0] (section 1).points[0].x: expected a number or {\"bits\": \"0x...\"}, found "
         "null."},
        {"bits of seven digits", OnePoint("{\"bits\": \"0x7fc0000\"}"),
         "sections[0] (section 1).points[0].x.bits: expected \"0x\" followed by eight hexadecimal "
         "digits."},
        {"bits that are a number", OnePoint("{\"bits\": 2143289344}"),
         "sections[0] (section 1).points[0].x.bits: expected a string, found a number."},
        {"bits beside another member", OnePoint("{\"bits\": \"0x7fc00000\", \"nan\": true}"),
         "sections[0] (section 1).points[0].x: unknown member \"nan\"."},
        {"a corner above 16 bits", OnePoint("0", "0, 32768, 0"),
         "sections[0] (section 1).elements[0][1]: 32768 is outside the 16-bit range of a corner "
         "(-32768 to "
         "32767)."},
        {"a corner below 16 bits", OnePoint("0", "0, 0, -32769"),
         "sections[0] (section 1).elements[0][2]: -32769 is outside the 16-bit range of a corner "
         "(-32768 to "
         "32767)."},
        {"a corner beyond every whole number", OnePoint("0", "0, 99999999999999999999999, 0"),
         "sections[0] (section 1).elements[0][1]: 99999999999999999999999 is outside the 16-bit "
         "range of a corner (-32768 to 32767)."},
        {"a corner beyond every float", OnePoint("0", "0, 0, -1e400"),
         "sections[0] (section 1).elements[0][2]: expected a whole number written without a "
         "fraction or exponent, found -1e400."},
        {"a corner with an exponent", OnePoint("0", "1e2, 0, 0"),
         "sections[0] (section 1).elements[0][0]: expected a whole number written without a "
         "fraction or exponent, found 1e2."},
        // Text echoed from the document is cut short.
        {"a corner of a thousand digits", OnePoint("0", "0, 0, " + std::string(1000, '7')),
         "sections[0] (section 1).elements[0][2]: " + std::string(40, '7') +
             "... is outside the 16-bit range of a corner (-32768 to 32767)."},
        {"a coordinate of a thousand digits", OnePoint("1" + std::string(1000, '0')),
         "sections[0] (section 1).points[0].x: 1" + std::string(39, '0') +
             "... is outside the range of a 32-bit float."},
        {"an unknown member with a long name",
         "{\"sections\": [], \"" + std::string(500, 'k') + "\": 1}",
         "The document: unknown member \"" + std::string(40, 'k') + "...\"."},
        {"a long string where the parser stops", "{\"sections\": [], \"" + std::string(500, 'k'),
         "Malformed JSON at line 1, column 519: syntax error while parsing object key - invalid "
         "string: missing closing quote; last read: '\"" +
             std::string(39, 'k') + "...'; expected string literal."},
        {"a cut in a character",
         "{\"sections\": [], \"" + std::string(38, 'k') + "\xC3\xA9\xC3\xA9\": 1}",
         "The document: unknown member \"" + std::string(38, 'k') + "\xC3\xA9...\"."},
        {"a corner with a fraction", OnePoint("0", "1.5, 0, 0"),
         "sections[0] (section 1).elements[0][0]: expected a whole number written without a "
         "fraction or "
         "exponent, found 1.5."},
        {"a corner that is true", OnePoint("0", "true, 0, 0"),
         "sections[0] (section 1).elements[0][0]: expected a whole number, found true."},
        {"an element of two corners", OnePoint("0", "0, 0"),
         "sections[0] (section 1).elements[0]: expected three corners, found 2."},
        {"an element that is an object",
         "{\"sections\": [{\"texture\": \"t\", \"points\": [], \"elements\": [{\"p1\": 0}]}]}",
         "sections[0] (section 1).elements[0]: expected an array of three corners, found an "
         "object."},
        // Names the file cannot hold: refused in the words of the editor's save.
        {"a name of 256 characters",
         "{\"sections\": [" + kSection + ", {\"texture\": \"" + std::string(256, 'n') +
             "\", \"points\": [], \"elements\": []}]}",
         "The texture name of section 2 has 256 characters; a name holds at most 255."},
        {"a name with a character without a single-byte code",
         "{\"sections\": [{\"texture\": \"caf\\u00e9 \\u0100\", \"points\": [], \"elements\": "
         "[]}]}",
         "The texture name of section 1 contains the character U+0100, which has no single-byte "
         "code in an airfield file."},
        {"a name with a zero character",
         "{\"sections\": [{\"texture\": \"a\\u0000b\", \"points\": [], \"elements\": []}]}",
         "The texture name of section 1 contains the character U+0000, which has no single-byte "
         "code in an airfield file."},
    };
}

TEST(FromJson, RefusesEachBadDocumentSayingWhatAndWhereAndWritesNothing) {
    ScratchFolder folder;
    const auto& dir = folder.path();
    const std::string old = "the file that was there";
    for (const BadDocument& c : BadDocuments()) {
        SCOPED_TRACE(c.what);
        WriteWhole(dir / "doc.json", c.json);
        // The old file is written anew for every document, so a case that damaged it cannot affect
        // the ones after it.
        WriteWhole(dir / "old.3dz", old);
        const auto over = RunProgram(kProgram, {"from-json", "doc.json", "-o", "old.3dz"}, dir);
        EXPECT_EQ(over.status, 1);
        EXPECT_EQ(over.out, "");
        // The whole of standard error is compared, so an extra line or a missing newline fails as
        // well as a wrong word.
        EXPECT_EQ(over.err, "doc.json: " + c.message + "\n");
        EXPECT_EQ(ReadWhole(dir / "old.3dz"), old);
        // The second run reads the same document from standard input, and its output file does not
        // exist yet. The first run shows that an existing file is kept, this one that no new file
        // appears.
        const auto fresh =
            RunProgram(kProgram, {"from-json", "-", "-o", "new.3dz"}, dir, dir / "doc.json");
        EXPECT_EQ(fresh.status, 1);
        EXPECT_EQ(fresh.err, "<stdin>: " + c.message + "\n");
        // Nothing but the two files the test wrote: no new file, no temporary one left over.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            EXPECT_TRUE(entry.path().filename() == "doc.json" ||
                        entry.path().filename() == "old.3dz")
                << entry.path();
            ++files;
        }
        // The names above show that nothing was added; the count shows that neither of the two
        // files was removed.
        EXPECT_EQ(files, 2);
    }
}

TEST(FromJson, RefusesInputsThatCannotBeAnAirfieldBeforeParsingThem) {
    ScratchFolder folder;
    const auto& dir = folder.path();
    // A folder with the name of a JSON file, to show that it is refused with a message of its own
    // and not read as an empty document.
    std::filesystem::create_directory(dir / "folder.json");
    auto result = RunProgram(kProgram, {"from-json", "folder.json", "-o", "out.3dz"}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "folder.json: The file cannot be opened: it is a folder, not a regular file.\n");
    result = RunProgram(kProgram, {"from-json", "missing.json", "-o", "out.3dz"}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "missing.json: The file cannot be opened: No such file or directory.\n");
    // A valid document padded to 64 MiB is still read; one byte more is refused unread.
    const std::string doc = "{\"sections\": []}";
    // 64 << 20 is 67108864 bytes, and the padding is that less the document's own 16, so the file
    // has exactly the limit. Spaces after a JSON document are allowed, so the padding does not
    // make it invalid.
    WriteWhole(dir / "big.json", doc + std::string((64 << 20) - doc.size(), ' '));
    result = RunProgram(kProgram, {"from-json", "big.json", "-o", "out.3dz"}, dir);
    EXPECT_EQ(result.status, 0) << result.err;
    // An airfield without sections is just its four-byte count of zero. The length is given
    // explicitly because a literal of zero characters would end at the first of them.
    EXPECT_EQ(ReadWhole(dir / "out.3dz"), std::string(4, '\0'));
    WriteWhole(dir / "big.json", doc + std::string((64 << 20) - doc.size() + 1, ' '));
    // The limit is tested through standard input this time, so it must hold there as well as for a
    // named file. The output has a new name because out.3dz already exists from the run before.
    result = RunProgram(kProgram, {"from-json", "-", "-o", "out2.3dz"}, dir, dir / "big.json");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "<stdin>: The JSON is longer than 64 MiB; an airfield's JSON is far shorter.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out2.3dz"));
}

TEST(FromJson, ASaveThatFailsNamesTheOutputAndLeavesNoFile) {
    ScratchFolder folder;
    WriteWhole(folder.path() / "doc.json", "{\"sections\": []}");
    // The document is valid and the failure comes only when saving, so the message must begin with
    // the output's name; mistakes in a document begin with the input's.
    const auto result = RunProgram(
        kProgram, {"from-json", "doc.json", "-o", "no/such/folder/out.3dz"}, folder.path());
    EXPECT_EQ(result.status, 1);
    // In the words of the editor's save, which fails there alike.
    auto airfield = std::make_unique<Airfield>();
    // This call fails in the same way within the test's own process. It needs the full path, as
    // the test does not run in the scratch folder, but the message itself contains no path, so the
    // two can be compared.
    const FileError e =
        SaveAirfieldFile((folder.path() / "no/such/folder/out.3dz").string(), *airfield);
    ASSERT_TRUE(e);
    EXPECT_EQ(result.err, "no/such/folder/out.3dz: " + *e + "\n");
    // The exact words are checked too, since the comparison above would still hold if both
    // messages changed together.
    EXPECT_EQ(*e, "The file cannot be created: No such file or directory.");
}

}  // namespace
}  // namespace ostrane
