// Writes the fuzzer's starting corpus into the folder named on the command line: small valid
// airfields that reach every part of the layout, the longest valid file and others near its
// size, and files just outside the limits. With --max-len it prints the length of the longest
// valid file instead, the fuzzer's input limit.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/file3dz.h"
#include "model/text1252.h"
#include "tests/support/airfield_testing.h"

namespace {

using ostrane::Airfield;
using ostrane::test::FileBytes;
using Bytes = std::vector<uint8_t>;

// A file that could not be opened is reported here too, since the stream is then already in a
// failed state.
bool Put(const std::filesystem::path& dir, const char* name, const Bytes& bytes) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

// Returns a buffer of its own, so the caller can go on changing the same airfield for the next
// seed.
Bytes Write(const Airfield& airfield) {
    Bytes out;
    ostrane::WriteAirfield(airfield, out);
    return out;
}

}  // namespace

// Builds all seeds in memory from one airfield changed step by step, then writes them out. Each
// step inherits what the former ones left, so the order matters.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> | --max-len\n", argv[0]);
        return 2;
    }
    // Handled before any folder is made, with nothing but the number on standard output.
    if (std::string(argv[1]) == "--max-len") {
        std::printf("%zu\n", ostrane::kMaxFileBytes);
        return 0;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // With `ec` the call does not throw; a folder that could not be made shows up as a failed
    // write at the end.
    std::filesystem::create_directories(dir, ec);

    auto airfield = std::make_unique<Airfield>();
    std::vector<std::pair<const char*, Bytes>> seeds;
    seeds.emplace_back("empty.3dz", Write(*airfield));

    airfield->numsections = 1;
    auto& first = airfield->sections[0];
    first.texture = "abc";
    first.numpoints = 1;
    first.points[0] = {100.0f, -50.0f, 0.0f, 0.5f, 1.0f};
    first.numelements = 1;
    seeds.emplace_back("worked_example.3dz", Write(*airfield));
    // A copy, not a reference, because later additions to `seeds` may move its elements.
    const Bytes example = seeds.back().second;

    std::string all;
    // Byte 0 is left out, as it would end the name. The counter is an int because an 8-bit one
    // could never pass 255.
    for (int b = 1; b <= 255; ++b)
        all += static_cast<char>(b);
    first.texture = ostrane::TextFromBytes(all);
    seeds.emplace_back("name_255.3dz", Write(*airfield));

    first.texture = "full";
    first.numpoints = 256;
    first.numelements = 256;
    for (int k = 0; k < 256; ++k) {
        first.points[k] = {float(k), float(-k), 0.0f, k / 255.0f, 1.0f - k / 255.0f};
        // The second corner wraps from 255 back to 0. The third runs from 0 down to -255, so the
        // file also carries corners that name no point.
        first.elements[k] = {int16_t(k), int16_t((k + 1) % 256), int16_t(-k)};
    }
    seeds.emplace_back("full_section.3dz", Write(*airfield));

    FileBytes three;
    // The second section has no points, yet its element has the corners -1, 300 and 7: a file may
    // hold corners that name nothing and still be valid.
    three.Long(3).Name("a", 'j').Long(1).Point(1, 2, 3, 4, 5).Long(0);
    three.Name("", 0xFF).Long(0).Long(1).Element(-1, 300, 7);
    three.Name("grass").Long(2).Point(0, 0, 0, 0, 0).Point(9, 9, 9, 1, 1).Long(1).Element(0, 1, 1);
    three.Fill(16, 0xEE);  // bytes after the last section
    seeds.emplace_back("three_sections_junk.3dz", three.bytes());

    // 200 bytes end inside the first section's name field, before any of its counts.
    seeds.emplace_back("truncated.3dz", Bytes(example.begin(), example.begin() + 200));
    seeds.emplace_back("too_many_sections.3dz",
                       FileBytes().Long(66).Fill(ostrane::SectionBytes(0, 0), 0).bytes());
    seeds.emplace_back("negative_sections.3dz", FileBytes().Long(-1).bytes());
    // The 256 letters fill the whole name field and leave no room for an ending zero.
    seeds.emplace_back("name_without_zero.3dz",
                       FileBytes().Long(1).Fill(256, 'x').Long(0).Long(0).bytes());
    seeds.emplace_back("too_many_points.3dz", FileBytes().Long(1).Name("p").Long(257).bytes());

    // Every section full: the longest valid file, then files of nearly its length that reach
    // the last section's limits.
    airfield->numsections = ostrane::kMaxSections;
    for (int s = 0; s < ostrane::kMaxSections; ++s) {
        auto& sec = airfield->sections[s];
        // Even sections get the longest name and odd ones a name of s letters, so section index 3
        // is "ddd".
        sec.texture = std::string(s % 2 == 0 ? ostrane::kMaxNameChars : s, 'a' + s % 26);
        sec.numpoints = ostrane::kMaxPoints;
        sec.numelements = ostrane::kMaxElements;
        // One loop fills both lists, so it relies on kMaxElements not being above kMaxPoints.
        for (int k = 0; k < ostrane::kMaxPoints; ++k) {
            // Differs for each point of the airfield, so a record read into the wrong place shows:
            // s = 2, k = 5 gives 517.
            const auto f = static_cast<float>(s * 256 + k);
            sec.points[k] = {f, -f, f * 0.25f, k / 255.0f, 1.0f - k / 255.0f};
            sec.elements[k] = {int16_t(k), int16_t((k + 1) % 256), int16_t(s - k)};
        }
    }
    const Bytes full = Write(*airfield);
    // Ties the limit printed by --max-len to a file really written; if the two differ, no seed is
    // written.
    if (full.size() != ostrane::kMaxFileBytes) {
        std::fprintf(stderr, "%s: the full airfield has %zu bytes\n", argv[0], full.size());
        return 1;
    }
    seeds.emplace_back("full_airfield.3dz", full);
    seeds.emplace_back("full_airfield_one_byte_short.3dz", Bytes(full.begin(), full.end() - 1));
    // The last section's point count 00 01 00 00 made 01 01 00 00: 257, one above the limit.
    Bytes last_257 = full;
    // The size less one full section is where the last section starts, and its point count follows
    // the name field. The low byte comes first, so changing that one byte adds 1.
    last_257[full.size() - ostrane::SectionBytes(256, 256) + ostrane::kNameFieldBytes] = 0x01;
    seeds.emplace_back("full_airfield_257_points_last.3dz", last_257);
    // The points stay full, so each section ends right after its element count.
    for (int s = 0; s < ostrane::kMaxSections; ++s)
        airfield->sections[s].numelements = 0;
    seeds.emplace_back("full_points_no_elements.3dz", Write(*airfield));

    // Stops at the first file that fails; those written before it stay in the folder.
    for (const auto& [name, bytes] : seeds) {
        if (!Put(dir, name, bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (dir / name).c_str());
            return 1;
        }
    }
    std::printf("%zu seed files in %s\n", seeds.size(), dir.c_str());
    return 0;
}
