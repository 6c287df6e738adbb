#include "model/file3dz.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "model/file3dz_bytes.h"
#include "model/text1252.h"

namespace ostrane {

namespace {

static_assert(SectionBytes(1, 1) == 290 && kMaxFileBytes == 449804);

// The unsigned value of the N little-endian bytes at p, N 2 or 4: the one decoder of the
// format's integers and floats.
template <int N>
uint32_t LeBytes(const uint8_t* p) {
    static_assert(N == 2 || N == 4);
    uint32_t value = uint32_t{p[0]} | uint32_t{p[1]} << 8;
    if constexpr (N == 4) value |= uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return value;
}

uint32_t Le32(const uint8_t* p) {
    return LeBytes<4>(p);
}

float Single(const uint8_t* p) {
    return std::bit_cast<float>(Le32(p));
}

int16_t Short(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(LeBytes<2>(p)));
}

// The little-endian bytes of a 16- or 32-bit value stored at p: the one encoder of the
// writer's fields. A little-endian machine holds them so already and stores them in one go.
template <typename Unsigned>
void PutLe(uint8_t* p, Unsigned value) {
    static_assert(std::is_same_v<Unsigned, uint16_t> || std::is_same_v<Unsigned, uint32_t>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, sizeof value);
    } else {
        for (std::size_t i = 0; i < sizeof value; ++i)
            p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void PutSingle(uint8_t* p, float value) {
    PutLe(p, std::bit_cast<uint32_t>(value));
}

std::string Num(std::size_t n) {
    return std::to_string(n);
}

std::string EndsInside(std::size_t size, const std::string& what) {
    return "The file ends at byte " + Num(size) + ", inside " + what + ".";
}

// A point or element count outside 0 to the capacity, in the same words for the reader and
// the writer. Sections are numbered from 1, as the selector counts them.
FileError CountProblem(int s, const char* what, int32_t n, int limit) {
    if (n < 0) {
        return "Section " + std::to_string(s) + " has a negative " + what + " count (" +
               std::to_string(n) + ").";
    }
    if (n > limit) {
        return "Section " + std::to_string(s) + " has " + std::to_string(n) + " " + what +
               "s; a section holds at most " + std::to_string(limit) + ".";
    }
    return std::nullopt;
}

// The runs of records of a section, which make up nearly all of a file. A point is y, z, x, u,
// v in the file and x, y, z, u, v in the model. Each run takes plain pointers and its count as
// a value, so that a record costs a few loads and stores rather than a pass through the open
// input or output per field. The writer takes a copy of each record before it stores its
// bytes, which could otherwise land on the record itself for all the compiler knows.
void ReadPoints(const uint8_t* from, int count, PointRec* to) {
    for (int k = 0; k < count; ++k, from += kPointRecordBytes) {
        to[k] = PointRec{Single(from + 8), Single(from), Single(from + 4), Single(from + 12),
                         Single(from + 16)};
    }
}

void ReadElements(const uint8_t* from, int count, ElementRec* to) {
    for (int k = 0; k < count; ++k, from += kElementRecordBytes)
        to[k] = ElementRec{Short(from), Short(from + 2), Short(from + 4)};
}

void WritePoints(const PointRec* from, int count, uint8_t* to) {
    for (int k = 0; k < count; ++k, to += kPointRecordBytes) {
        const PointRec pt = from[k];
        PutSingle(to, pt.y);
        PutSingle(to + 4, pt.z);
        PutSingle(to + 8, pt.x);
        PutSingle(to + 12, pt.u);
        PutSingle(to + 16, pt.v);
    }
}

// A corner goes byte by byte, low byte first.
void WriteShort(ByteWriter& out, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    Writebyte(out, static_cast<uint8_t>(bits));
    Writebyte(out, static_cast<uint8_t>(bits >> 8));
}

// The runs below write through a copy of the output held in a local: a byte stored through the
// output's own position could be that position, so the compiler would read it back after every
// byte; the copy's position stays in a register.
void WriteElements(const ElementRec* from, int count, ByteWriter& out) {
    ByteWriter run = out;
    if constexpr (std::endian::native == std::endian::little &&
                  sizeof(ElementRec) == kElementRecordBytes) {
        // A little-endian machine holds a run of corners as the file does: its bytes in order,
        // which the compiler turns into one block copy.
        const auto* bytes = reinterpret_cast<const uint8_t*>(from);
        for (std::size_t k = 0; k < static_cast<std::size_t>(count) * kElementRecordBytes; ++k)
            Writebyte(run, bytes[k]);
    } else {
        for (int k = 0; k < count; ++k) {
            const ElementRec el = from[k];
            WriteShort(run, el.p1);
            WriteShort(run, el.p2);
            WriteShort(run, el.p3);
        }
    }
    out = run;
}

// The name's bytes, then zeros to the end of the field: at least one, as a name holds at most
// kMaxNameChars.
void WriteName(const std::string& name, ByteWriter& out) {
    ByteWriter run = out;
    for (const char ch : name)
        Writebyte(run, static_cast<uint8_t>(ch));
    for (std::size_t k = name.size(); k < kNameFieldBytes; ++k)
        Writebyte(run, 0);
    out = run;
}

// The counts go byte by byte, low byte first.
void WriteLong(ByteWriter& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        Writebyte(out, static_cast<uint8_t>(bits >> shift));
}

// A character is named by its code point, which reads the same whatever the message box's font.
std::string CodePointName(char32_t ch) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(ch));
    return hex;
}

}  // namespace

// A file outside the limits is refused before anything is overwritten. Section numbers are
// given as the selector counts them, from 1.
FileError CheckLayout(std::span<const uint8_t> bytes, FileLayout* layout) {
    const std::size_t size = bytes.size();
    if (size == 0) return "The file is empty; an airfield file starts with its section count.";
    if (size < kCountBytes) return EndsInside(size, "the section count");
    const auto numsections = static_cast<int32_t>(Le32(bytes.data()));
    if (numsections < 0) {
        return "The file gives a negative section count (" + std::to_string(numsections) + ").";
    }
    if (numsections > kMaxSections) {
        return "The file holds " + std::to_string(numsections) +
               " sections; an airfield holds at most " + std::to_string(kMaxSections) + ".";
    }
    // Each part of a section ends at an offset that SectionBytes gives; `start` is the
    // section's first byte.
    FileLayout found;
    found.numsections = numsections;
    std::size_t start = kCountBytes;
    // The words of a message are put together only when there is one to give.
    auto missing = [&](std::size_t end, std::string_view what, int s) -> FileError {
        if (end <= size) return std::nullopt;
        return EndsInside(size, "the " + std::string(what) + " of section " + std::to_string(s));
    };
    auto count = [&](std::size_t end, int s, const char* what, int limit, int32_t& n) -> FileError {
        if (end > size) return missing(end, std::string(what) + " count", s);
        n = static_cast<int32_t>(Le32(bytes.data() + end - kCountBytes));
        return CountProblem(s, what, n, limit);
    };
    for (int s = 1; s <= numsections; ++s) {
        found.sections[s - 1] = start;
        if (auto e = missing(start + kNameFieldBytes, "texture name", s)) return e;
        if (std::memchr(bytes.data() + start, 0, kNameFieldBytes) == nullptr) {
            return "The texture name of section " + std::to_string(s) +
                   " has no ending zero byte in its " + Num(kNameFieldBytes) +
                   " bytes (from byte " + Num(start) + ").";
        }
        int32_t np = 0, ne = 0;
        if (auto e = count(start + kNameFieldBytes + kCountBytes, s, "point", kMaxPoints, np)) {
            return e;
        }
        const std::size_t elements = start + SectionBytes(np, 0);
        if (auto e = missing(elements - kCountBytes, "points", s)) return e;
        if (auto e = count(elements, s, "element", kMaxElements, ne)) return e;
        if (auto e = missing(start + SectionBytes(np, ne), "elements", s)) return e;
        start += SectionBytes(np, ne);
    }
    found.end = start;
    if (layout != nullptr) *layout = found;
    return std::nullopt;
}

int32_t ReadLong(ByteReader& filenum) {
    const uint32_t value = Le32(filenum.here());
    filenum.Skip(4);
    return static_cast<int32_t>(value);
}

int16_t ReadShort(ByteReader& filenum) {
    const int16_t value = Short(filenum.here());
    filenum.Skip(2);
    return value;
}

FileError ReadAirfield(std::span<const uint8_t> bytes, Airfield& airfield, FileLayout* layout) {
    if (auto e = CheckLayout(bytes, layout)) return e;
    ByteReader in(bytes);
    airfield.numsections = ReadLong(in);
    for (int i = 0; i < airfield.numsections; ++i) {
        SectionRec& sec = airfield.sections[i];
        // The name is the bytes before the field's first zero, which the layout check found.
        const auto* field = reinterpret_cast<const char*>(in.Take(kNameFieldBytes));
        const auto* zero = static_cast<const char*>(std::memchr(field, 0, kNameFieldBytes));
        TextFromBytes(std::string_view(field, static_cast<std::size_t>(zero - field)), sec.texture);
        const int32_t numpoints = ReadLong(in);
        sec.numpoints = numpoints;
        ReadPoints(in.Take(numpoints * kPointRecordBytes), numpoints, sec.points.data());
        const int32_t numelements = ReadLong(in);
        sec.numelements = numelements;
        ReadElements(in.Take(numelements * kElementRecordBytes), numelements, sec.elements.data());
    }
    return std::nullopt;
}

FileError WriteAirfield(const Airfield& airfield, std::vector<uint8_t>& out) {
    // The editor keeps every count within its capacity; a model that does not is refused
    // rather than written as a file that the reader would refuse in turn.
    const int numsections = airfield.numsections;
    if (numsections < 0 || numsections > kMaxSections) {
        return "The airfield has " + std::to_string(numsections) + " sections; a file holds 0 to " +
               std::to_string(kMaxSections) + ".";
    }
    for (int i = 0; i < numsections; ++i) {
        const SectionRec& sec = airfield.sections[i];
        if (auto e = CountProblem(i + 1, "point", sec.numpoints, kMaxPoints)) return e;
        if (auto e = CountProblem(i + 1, "element", sec.numelements, kMaxElements)) return e;
    }
    std::array<std::string, kMaxSections> names;
    for (int i = 0; i < numsections; ++i) {
        auto problem = BytesFromText(airfield.sections[i].texture, names[i], kMaxNameChars);
        if (!problem) continue;
        const std::string sec = "The texture name of section " + std::to_string(i + 1);
        if (problem->kind == NameProblem::TooLong) {
            return sec + " has " + std::to_string(problem->length) +
                   " characters; a name holds at most " + Num(kMaxNameChars) + ".";
        }
        return sec + " contains the character " + CodePointName(problem->character) +
               ", which has no single-byte code in an airfield file.";
    }
    std::size_t size = kCountBytes;
    for (int i = 0; i < numsections; ++i)
        size += SectionBytes(airfield.sections[i].numpoints, airfield.sections[i].numelements);
    ByteWriter file(out, size);
    WriteLong(file, numsections);
    for (int i = 0; i < numsections; ++i) {
        const SectionRec& sec = airfield.sections[i];
        WriteName(names[i], file);
        const int numpoints = sec.numpoints;
        WriteLong(file, numpoints);
        WritePoints(sec.points.data(), numpoints, file.Take(numpoints * kPointRecordBytes));
        const int numelements = sec.numelements;
        WriteLong(file, numelements);
        WriteElements(sec.elements.data(), numelements, file);
    }
    return std::nullopt;
}

}  // namespace ostrane
