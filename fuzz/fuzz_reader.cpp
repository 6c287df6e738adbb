// The reader under arbitrary files. Beyond not crashing it checks what a load and a save
// promise: a refused file leaves the airfield exactly as it was, and an accepted one is written
// back as the same bytes, except those after each name's zero and after the last section.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "model/file3dz.h"
#include "tests/support/airfield_testing.h"

namespace {

using ostrane::Airfield;
using ostrane::test::AirfieldDifference;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_reader: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Records without padding, so that comparing their bytes compares every field's bits.
static_assert(sizeof(ostrane::PointRec) == 20 && sizeof(ostrane::ElementRec) == 6);

// Bitwise equality of every slot; the slow, descriptive comparison runs only to report.
bool Same(const Airfield& a, const Airfield& b) {
    if (a.numsections != b.numsections) return false;
    for (int s = 0; s < ostrane::kMaxSections; ++s) {
        const auto& x = a.sections[s];
        const auto& y = b.sections[s];
        if (x.texture != y.texture || x.numpoints != y.numpoints ||
            x.numelements != y.numelements ||
            std::memcmp(x.points.data(), y.points.data(), sizeof x.points) != 0 ||
            std::memcmp(x.elements.data(), y.elements.data(), sizeof x.elements) != 0) {
            return false;
        }
    }
    return true;
}

// The airfield's former content: one of a few patterns, chosen by the input, so that a reader
// that leans on what a slot held before is caught. They are made once, as filling is slow.
const Airfield& FormerContent(const uint8_t* data, std::size_t size) {
    constexpr int kPatterns = 8;
    static Airfield* patterns = [] {
        auto* p = new Airfield[kPatterns];
        for (int i = 0; i < kPatterns; ++i)
            ostrane::test::FillPattern(p[i], i + 1);
        return p;
    }();
    uint64_t hash = 0xCBF29CE484222325ull ^ size;
    for (std::size_t i = 0; i < size && i < 64; ++i)
        hash = (hash ^ data[i]) * 0x100000001B3ull;
    return patterns[hash % kPatterns];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Airfields are large; they are made once and reused.
    static auto* airfield = new Airfield;
    static auto* again = new Airfield;
    static std::vector<uint8_t> written;
    const std::span<const uint8_t> file(data, size);

    const Airfield& before = FormerContent(data, size);
    *airfield = before;
    if (const ostrane::FileError e = ostrane::ReadAirfield(file, *airfield)) {
        if (e->empty()) Fail("a file was refused without a reason", "");
        if (!Same(*airfield, before)) {
            Fail("a refused file changed the airfield",
                 AirfieldDifference(*airfield, before) + " (" + *e + ")");
        }
        return 0;
    }

    if (const ostrane::FileError e = ostrane::WriteAirfield(*airfield, written)) {
        Fail("an accepted file cannot be saved", *e);
    }
    if (written.size() > size) Fail("the saved file is longer than the one read", "");
    std::vector<uint8_t> expected(data, data + written.size());
    std::size_t pos = ostrane::kCountBytes;
    for (int s = 0; s < airfield->numsections; ++s) {
        uint8_t* field = expected.data() + pos;
        auto* zero = static_cast<uint8_t*>(std::memchr(field, 0, ostrane::kNameFieldBytes));
        if (zero == nullptr) Fail("a name field without a zero was accepted", std::to_string(s));
        std::memset(zero, 0, field + ostrane::kNameFieldBytes - zero);
        const auto& sec = airfield->sections[s];
        pos += ostrane::SectionBytes(sec.numpoints, sec.numelements);
    }
    if (pos != written.size()) Fail("the saved file's length does not follow its counts", "");
    if (written != expected) {
        std::size_t at = 0;
        while (written[at] == expected[at])
            ++at;
        Fail("the saved bytes differ from the file read", "at byte " + std::to_string(at));
    }

    *again = before;
    if (const ostrane::FileError e = ostrane::ReadAirfield(written, *again)) {
        Fail("the saved file is refused", *e);
    }
    if (!Same(*again, *airfield)) {
        Fail("the saved file reads back differently", AirfieldDifference(*again, *airfield));
    }
    return 0;
}
