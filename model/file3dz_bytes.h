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

}  // namespace ostrane
