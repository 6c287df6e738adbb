// The "Airfield 3DZ" file: a flat run of little-endian fields, section after section.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/airfield.h"

namespace ostrane {

// Layout sizes, in bytes.
inline constexpr std::size_t kCountBytes = 4;
inline constexpr std::size_t kNameFieldBytes = 256;
inline constexpr std::size_t kPointRecordBytes = 20;               // y, z, x, u, v: five floats
inline constexpr std::size_t kElementRecordBytes = 6;              // p1, p2, p3: three shorts
inline constexpr std::size_t kMaxNameChars = kNameFieldBytes - 1;  // room for the ending zero

// Bytes of one section with np points and ne elements: its name field, its two counts and
// its records. SectionBytes(np, 0) is where the elements start within the section.
constexpr std::size_t SectionBytes(int np, int ne) {
    return kNameFieldBytes + 2 * kCountBytes + static_cast<std::size_t>(np) * kPointRecordBytes +
           static_cast<std::size_t>(ne) * kElementRecordBytes;
}

// The longest valid file, every section full: 449,804 bytes. A load reads no further, since
// whatever follows would be ignored anyway.
inline constexpr std::size_t kMaxFileBytes =
    kCountBytes + kMaxSections * SectionBytes(kMaxPoints, kMaxElements);

// Empty on success; otherwise what went wrong and where, in words for the user.
using FileError = std::optional<std::string>;

// Where the parts of a valid file lie, as the layout check found them: the first byte of each
// section and the byte after the last one. Bytes from `end` on are not part of the airfield.
struct FileLayout {
    int numsections = 0;
    std::array<std::size_t, kMaxSections> sections{};
    std::size_t end = 0;
};

// Walks the file's structure without touching any airfield: empty when the bytes hold a valid
// file, whose layout then goes to `layout` when one is given.
FileError CheckLayout(std::span<const uint8_t> bytes, FileLayout* layout = nullptr);

// Reads a whole file's bytes into the airfield. A file outside the format's limits is refused
// whole and leaves the airfield exactly as it was; a valid one overwrites only what it holds,
// so slots beyond its counts keep their former content. Bytes after the last section are
// ignored. The layout that was checked goes to `layout` when one is given.
FileError ReadAirfield(std::span<const uint8_t> bytes, Airfield& airfield,
                       FileLayout* layout = nullptr);

// Writes sections 0 to numsections - 1 with the records in use. Refuses, writing nothing, when
// a texture name cannot be stored (too long, or a character without a single-byte code).
FileError WriteAirfield(const Airfield& airfield, std::vector<uint8_t>& out);

}  // namespace ostrane
