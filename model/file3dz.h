// The "Airfield 3DZ" file: a flat run of little-endian fields, section after section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The open input: bytes taken one at a time, in file order. Reading past the end is the
// caller's error; the reader checks the length before it reads.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t Next() { return bytes_[pos_++]; }
    void Skip(std::size_t n) { pos_ += n; }
    std::size_t pos() const { return pos_; }
    const uint8_t* here() const { return bytes_.data() + pos_; }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// The open output: `out` sized once to the whole file, then stored into in order and written to
// the disk in one go once it is complete. Storing past the size is the caller's error; the
// writer works the size out from the counts first.
class ByteWriter {
  public:
    ByteWriter(std::vector<uint8_t>& out, std::size_t size) {
        out.assign(size, 0);
        at_ = out.data();
    }
    void Put(uint8_t b) { *at_++ = b; }
    // Four bytes as one block, in the order given.
    void Put4(const uint8_t (&block)[4]) {
        std::memcpy(at_, block, 4);
        at_ += 4;
    }

  private:
    uint8_t* at_;
};

// Next four bytes as a signed 32-bit little-endian integer: FF FF FF FF gives -1.
int32_t ReadLong(ByteReader& filenum);
// Next two bytes as a signed 16-bit little-endian integer: 2C 01 gives 300.
int16_t ReadShort(ByteReader& filenum);
// One byte of the output: the writer sends every byte of the file through it but the floats,
// which go as four-byte blocks. Inline, a single store into the output.
inline void Writebyte(ByteWriter& filenum, uint8_t number) {
    filenum.Put(number);
}

// Reads a whole file's bytes into the airfield. A file outside the format's limits is refused
// whole and leaves the airfield exactly as it was; a valid one overwrites only what it holds,
// so slots beyond its counts keep their former content. Bytes after the last section are
// ignored.
FileError ReadAirfield(std::span<const uint8_t> bytes, Airfield& airfield);

// Writes sections 0 to numsections - 1 with the records in use. Refuses, writing nothing, when
// a texture name cannot be stored (too long, or a character without a single-byte code).
FileError WriteAirfield(const Airfield& airfield, std::vector<uint8_t>& out);

// Reads the named file, which must be a regular file, and runs ReadAirfield over its first
// kMaxFileBytes bytes. Pipes and devices are refused without waiting on them.
FileError LoadAirfieldFile(const std::string& path, Airfield& airfield);

// The system calls a save goes through, replaceable so that tests can make them fail, or
// refuse unnamed files as some file systems do so that the named temporary file is taken.
long SystemWrite(int fd, const void* data, std::size_t size);
int SystemFsync(int fd);
// A new unnamed file open for writing in the folder (O_TMPFILE), or -1 with errno set;
// EOPNOTSUPP, EISDIR or EINVAL say that the file system offers none.
int SystemOpenUnnamed(const char* dir);
struct SaveIo {
    long (*write)(int fd, const void* data, std::size_t size) = SystemWrite;
    int (*fsync)(int fd) = SystemFsync;
    int (*openunnamed)(const char* dir) = SystemOpenUnnamed;
};

// Writes the airfield to the named file without ever destroying the file it replaces: the
// bytes go to an unnamed file in the same folder (a named temporary file where the file system
// has no unnamed ones), are flushed, get a short temporary name and only then take the
// target's place, so that a save cut short leaves nothing behind. Only a regular file is
// replaced, through a link the file it points to; a folder, pipe, device or socket is left as
// it is. On any failure the old file and the airfield are untouched.
FileError SaveAirfieldFile(const std::string& path, const Airfield& airfield,
                           const SaveIo& io = {});

// The same replacement for bytes of any kind, for the files ostrane-3dz writes.
FileError ReplaceFileBytes(const std::string& path, std::span<const uint8_t> bytes,
                           const SaveIo& io = {});

}  // namespace ostrane
