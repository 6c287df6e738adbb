// Round trips over generated airfields: whatever the model holds within the format's limits
// comes back bit for bit, and a file read and saved loses only the bytes after its names' zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <ostream>
#include <random>

#include "model/file3dz.h"
#include "model/text1252.h"
#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::AirfieldDifference;
using test::FillPattern;
using test::InUseDifference;
using Bytes = std::vector<uint8_t>;

// The values count up from 0, so kKinds is their number, 7, and a remainder by it picks a kind.
enum FloatKind {
    kQuietNaN,
    kSignallingNaN,
    kInfinity,
    kSubnormal,
    kZero,
    kNormal,
    kAnyBits,
    kKinds
};

// Builds the bits of a float of one kind as an integer: the sign on top, 8 bits of exponent, 23 of
// fraction. An exponent of all ones means NaN or infinity, one of zero means zero or subnormal.
uint32_t FloatBits(std::mt19937_64& rng, int kind) {
    const uint32_t sign = (rng() & 1) ? 0x80000000u : 0u;
    switch (kind) {
        case kQuietNaN:
            return sign | 0x7FC00000u | static_cast<uint32_t>(rng() & 0x3FFFFFu);
        case kSignallingNaN:  // quiet bit clear, payload not zero
            // The remainder plus 1 runs from 1 to 0x3FFFFF, so the quiet bit above it stays clear;
            // a payload of 0 would make this infinity.
            return sign | 0x7F800000u | static_cast<uint32_t>(1 + rng() % 0x3FFFFFu);
        case kInfinity:
            return sign | 0x7F800000u;
        case kSubnormal:
            return sign | static_cast<uint32_t>(1 + rng() % 0x7FFFFFu);
        case kZero:
            return sign;
        case kNormal:
            // Exponents 1 to 254 leave out both special values, 0 and 255.
            return sign | static_cast<uint32_t>(1 + rng() % 254) << 23 |
                   static_cast<uint32_t>(rng() & 0x7FFFFFu);
        // kAnyBits comes here: 32 random bits, with the sign drawn above unused.
        default:
            return static_cast<uint32_t>(rng());
    }
}

// Returns zero and the full capacity a quarter of the time each, since the limits are where errors
// show, and otherwise a number from 0 to the capacity inclusive.
int32_t Count(std::mt19937_64& rng, int capacity) {
    switch (rng() % 4) {
        case 0:
            return 0;
        case 1:
            return capacity;
        default:
            return static_cast<int32_t>(rng() % (capacity + 1));
    }
}

// An airfield within the limits, every slot beyond the counts left at zero. The first floats
// run through every kind so that each appears whatever the counts; the first section's name
// holds all 255 name bytes in a shuffled order.
void Generate(Airfield& airfield, uint64_t seed, bool full) {
    // The airfield depends on the seed alone, so a failing one can be made again.
    std::mt19937_64 rng(seed);
    int made = 0;
    auto single = [&] {
        // The first 14 floats go through the 7 kinds twice in order; later ones are random.
        const int kind = made < 2 * kKinds ? made % kKinds : static_cast<int>(rng() % kKinds);
        ++made;
        return std::bit_cast<float>(FloatBits(rng, kind));
    };
    airfield.numsections = full ? 65 : 1 + static_cast<int32_t>(rng() % 65);
    for (int s = 0; s < airfield.numsections; ++s) {
        SectionRec& sec = airfield.sections[s];
        std::string name;
        if (full || s == 0) {
            // Zero is left out because it ends a name in the file. 255 bytes are the longest name,
            // as its field of 256 also holds that zero.
            for (int b = 1; b <= 255; ++b)
                name += static_cast<char>(b);
            std::shuffle(name.begin(), name.end(), rng);
        } else {
            name.resize(rng() % 256);
            for (char& c : name)
                c = static_cast<char>(1 + rng() % 255);
        }
        sec.texture = TextFromBytes(name);
        sec.numpoints = full ? 256 : Count(rng, 256);
        sec.numelements = full ? 256 : Count(rng, 256);
        for (int k = 0; k < sec.numpoints; ++k) {
            PointRec& pt = sec.points[k];
            for (float* f : {&pt.x, &pt.y, &pt.z, &pt.u, &pt.v})
                *f = single();
        }
        for (int k = 0; k < sec.numelements; ++k) {
            // One draw of 64 bits gives three corners of 16 bits each. They may be negative or
            // past the points: writing and reading keep them as they are.
            const uint64_t r = rng();
            sec.elements[k] = {static_cast<int16_t>(r), static_cast<int16_t>(r >> 16),
                               static_cast<int16_t>(r >> 32)};
        }
    }
}

// What a load of `from`'s file puts into `to`: the sections and records in use, nothing else.
void CopyInUse(const Airfield& from, Airfield& to) {
    to.numsections = from.numsections;
    for (int s = 0; s < from.numsections; ++s) {
        const SectionRec& src = from.sections[s];
        SectionRec& dst = to.sections[s];
        dst.texture = src.texture;
        dst.numpoints = src.numpoints;
        dst.numelements = src.numelements;
        // Slots past the counts keep what they held, which the comparison after a read depends on.
        std::copy_n(src.points.begin(), src.numpoints, dst.points.begin());
        std::copy_n(src.elements.begin(), src.numelements, dst.elements.begin());
    }
}

struct Shape {
    uint64_t seed;
    bool full;
};
// GoogleTest finds this function by its name and prints a failing parameter with it.
void PrintTo(const Shape& shape, std::ostream* os) {
    *os << "seed " << shape.seed << (shape.full ? ", full capacity" : "");
}

// Each test starts from a generated model and the file written from it; if that write fails, the
// test body does not run.
class RoundTrip : public ::testing::TestWithParam<Shape> {
  protected:
    void SetUp() override {
        model_ = std::make_unique<Airfield>();
        Generate(*model_, GetParam().seed, GetParam().full);
        ASSERT_FALSE(WriteAirfield(*model_, file_));
    }
    std::unique_ptr<Airfield> model_;
    Bytes file_;
};

TEST_P(RoundTrip, WriteReadWriteKeepsEveryBit) {
    // The file starts with the section count in 4 bytes, followed by the sections without gaps.
    std::size_t length = 4;
    for (int s = 0; s < model_->numsections; ++s) {
        length += SectionBytes(model_->sections[s].numpoints, model_->sections[s].numelements);
    }
    EXPECT_EQ(file_.size(), length);

    auto read = std::make_unique<Airfield>();
    // The target is filled with a pattern first and the expected airfield is a copy of it with the
    // used records laid over. A read that touches a slot past the counts then shows as a
    // difference.
    FillPattern(*read, GetParam().seed);
    auto expected = std::make_unique<Airfield>(*read);
    CopyInUse(*model_, *expected);
    ASSERT_FALSE(ReadAirfield(file_, *read));
    EXPECT_EQ(AirfieldDifference(*read, *expected), "");

    Bytes again;
    ASSERT_FALSE(WriteAirfield(*read, again));
    // The unused slots hold the pattern now, so equal files also show that none of it is written.
    EXPECT_TRUE(again == file_);
}

TEST_P(RoundTrip, AReadAndSaveDropsOnlyTheBytesAfterEachNamesZero) {
    // Another seed than the model's, so the junk does not repeat the draws that made it.
    std::mt19937_64 rng(GetParam().seed + 1);
    Bytes junky = file_;
    std::size_t pos = 4;
    for (int s = 0; s < model_->numsections; ++s) {
        // Each section begins with its name's field of 256 bytes.
        const auto field = junky.begin() + pos;
        const auto zero = std::find(field, field + 256, 0);
        ASSERT_NE(zero, field + 256);
        // Only bytes behind the first zero change, so the name stays the same. A name of 255 bytes
        // has its zero last and nothing to change.
        for (auto b = zero + 1; b != field + 256; ++b)
            *b = static_cast<uint8_t>(rng());
        pos += SectionBytes(model_->sections[s].numpoints, model_->sections[s].numelements);
    }
    // Bytes after the last section must be ignored by the read and missing from the save.
    for (int k = 0; k < 100; ++k)
        junky.push_back(static_cast<uint8_t>(rng()));
    ASSERT_NE(junky, file_);

    auto read = std::make_unique<Airfield>();
    ASSERT_FALSE(ReadAirfield(junky, *read));
    EXPECT_EQ(InUseDifference(*read, *model_), "");
    Bytes saved;
    ASSERT_FALSE(WriteAirfield(*read, saved));
    EXPECT_TRUE(saved == file_);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip,
                         ::testing::Values(Shape{1, false}, Shape{2, false}, Shape{3, false},
                                           Shape{4, false}, Shape{5, false}, Shape{6, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so the seed is added: "Seed1" to "Seed5" and "Full6".
                             return (info.param.full ? "Full" : "Seed") +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace ostrane
