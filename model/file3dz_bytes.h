// The byte-level routines of the reader and the writer: the open input and output and the
// routines that take and give single fields. Used by file3dz.cpp and its tests only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace ostrane {

// The open input: bytes taken one at a time, in file order. Reading past the end is the
// caller's error; the reader checks the length before it reads.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t Next() { return bytes_[pos_++]; }
    void Skip(std::size_t n) { pos_ += n; }
    // The next n bytes as one block, for a run of records read in one go.
    const uint8_t* Take(std::size_t n) {
        const uint8_t* block = here();
        pos_ += n;
        return block;
    }
    std::size_t pos() const { return pos_; }
    const uint8_t* here() const { return bytes_.data() + pos_; }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// The open output: `out` sized once to the whole file, then stored into in order and written to
// the disk in one go once it is complete. Every byte of it is stored, so a buffer used before
// is not cleared first. Storing past the size is the caller's error; the writer works the size
// out from the counts first.
class ByteWriter {
  public:
    ByteWriter(std::vector<uint8_t>& out, std::size_t size) {
        out.resize(size);
        at_ = out.data();
    }
    void Put(uint8_t b) { *at_++ = b; }
    // The next n bytes as one block, for a run of records or a name field stored in one go.
    uint8_t* Take(std::size_t n) {
        uint8_t* block = at_;
        at_ += n;
        return block;
    }

  private:
    uint8_t* at_;
};

// Next four bytes as a signed 32-bit little-endian integer: FF FF FF FF gives -1.
int32_t ReadLong(ByteReader& filenum);
// Next two bytes as a signed 16-bit little-endian integer: 2C 01 gives 300.
int16_t ReadShort(ByteReader& filenum);
// One byte of the output: the writer sends every byte of the file through it except the floats
// of the point records, which go as four-byte blocks. Inline, a single store into the output.
inline void Writebyte(ByteWriter& filenum, uint8_t number) {
    filenum.Put(number);
}

}  // namespace ostrane
