// The layout walk behind check's and to-json's warnings, on bytes it cannot trust.
#include <gtest/gtest.h>

#include <memory>

#include "cli/findings.h"
#include "model/file3dz.h"
#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::FileBytes;

// The walk is given the bytes of a second read, which may no longer be the file the reader
// accepted: it must find nothing rather than read past their end.
TEST(LeftoverBytes, BytesShorterThanTheAirfieldReadAreNotWalkedPast) {
    const auto bytes = FileBytes()
                           .Long(2)
                           .Name("a", 7)
                           .Long(1)
                           .Point(0, 0, 0, 0, 0)
                           .Long(0)
                           .Name("b")
                           .Long(0)
                           .Long(0)
                           .Fill(3, 9)
                           .bytes();
    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(ReadAirfield(bytes, *airfield));

    cli::RawFile whole{bytes, bytes.size(), false};
    const cli::LeftoverBytes found = cli::FindLeftoverBytes(whole, *airfield);
    ASSERT_EQ(found.names.size(), 1u);
    EXPECT_EQ(found.names[0].section, 1);
    EXPECT_EQ(found.names[0].from, 6u);
    EXPECT_EQ(found.names[0].count, 254u);
    EXPECT_EQ(found.end, bytes.size() - 3);
    EXPECT_EQ(found.trailing, 3u);

    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{100}, bytes.size() - 4}) {
        SCOPED_TRACE(cut);
        cli::RawFile shorter{std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), cut, false};
        const cli::LeftoverBytes none = cli::FindLeftoverBytes(shorter, *airfield);
        EXPECT_TRUE(none.names.empty());
        EXPECT_EQ(none.trailing, 0u);
    }
    // Bytes of the right length whose first name field lost its zero.
    const auto nozero = FileBytes()
                            .Long(2)
                            .Fill(256, 'x')
                            .Long(1)
                            .Point(0, 0, 0, 0, 0)
                            .Long(0)
                            .Name("b")
                            .Long(0)
                            .Long(0)
                            .Fill(3, 9)
                            .bytes();
    ASSERT_EQ(nozero.size(), bytes.size());
    cli::RawFile changed{nozero, nozero.size(), false};
    EXPECT_TRUE(cli::FindLeftoverBytes(changed, *airfield).names.empty());
}

}  // namespace
}  // namespace ostrane
