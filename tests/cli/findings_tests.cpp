// The leftover bytes behind check's and to-json's warnings, found at the places the reader's
// layout check reports.
#include <gtest/gtest.h>

#include <memory>

#include "cli/findings.h"
#include "model/file3dz.h"
#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::FileBytes;

// Three sections, the second and third with bytes after their names' ending zeros: each is
// found at its own section's offset (4, 288 and 552), and the trailing bytes after the last.
TEST(LeftoverBytes, NameBytesAfterTheZeroAndBytesAfterTheLastSection) {
    const auto bytes = FileBytes()
                           .Long(3)
                           .Name("a")
                           .Long(1)
                           .Point(0, 0, 0, 0, 0)
                           .Long(0)
                           .Name("bc", 7)
                           .Long(0)
                           .Long(0)
                           .Raw({0})
                           .Fill(255, 1)
                           .Long(0)
                           .Long(1)
                           .Element(0, 0, 0)
                           .Fill(3, 9)
                           .bytes();
    auto airfield = std::make_unique<Airfield>();
    FileLayout layout;
    ASSERT_FALSE(ReadAirfield(bytes, *airfield, &layout));

    cli::RawFile whole{bytes, bytes.size() + 10, false};
    const cli::LeftoverBytes found = cli::FindLeftoverBytes(whole, layout);
    ASSERT_EQ(found.names.size(), 2u);
    EXPECT_EQ(found.names[0].section, 2);
    EXPECT_EQ(found.names[0].from, 288u + 3);
    EXPECT_EQ(found.names[0].count, 253u);
    EXPECT_EQ(found.names[1].section, 3);
    EXPECT_EQ(found.names[1].from, 552u + 1);
    EXPECT_EQ(found.names[1].count, 255u);
    EXPECT_EQ(found.end, 552u + 270);
    EXPECT_EQ(found.trailing, 13u);  // 3 read and 10 more counted
    EXPECT_EQ(cli::LeftoverWarnings(found).back(),
              "13 bytes after the last section (from byte 822)");
}

}  // namespace
}  // namespace ostrane
