#include "file3dz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "text1252.h"

namespace ostrane {

namespace {

// The longest file the reader can consume: everything after it would be ignored anyway.
constexpr std::size_t kMaxReadBytes =
    kCountBytes +
    kMaxSections * (kNameFieldBytes + 2 * kCountBytes + kMaxPoints * kPointRecordBytes +
                    kMaxElements * kElementRecordBytes);

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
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

// Walks the file's structure without touching the airfield, so that a file outside the
// limits is refused before anything is overwritten. Section numbers are given as the
// selector counts them, from 1.
FileError CheckLayout(std::span<const uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size == 0) return "The file is empty; an airfield file starts with its section count.";
    if (size < kCountBytes) return EndsInside(size, "the section count");
    const auto numsections = static_cast<int32_t>(Le32(bytes.data()));
    if (numsections < 0) {
        return "The file gives a negative section count (" + std::to_string(numsections) + ").";
    }
    if (numsections > kMaxSections) {
        return "The file holds " + std::to_string(numsections) +
               " sections; an airfield holds at most 65.";
    }
    std::size_t pos = kCountBytes;
    auto count = [&](int s, const char* what, int limit, int32_t& n) -> FileError {
        if (size - pos < kCountBytes) {
            return EndsInside(
                size, std::string("the ") + what + " count of section " + std::to_string(s));
        }
        n = static_cast<int32_t>(Le32(bytes.data() + pos));
        pos += kCountBytes;
        return CountProblem(s, what, n, limit);
    };
    auto records = [&](int s, const char* what, int32_t n, std::size_t recsize) -> FileError {
        const std::size_t need = static_cast<std::size_t>(n) * recsize;
        if (size - pos < need) {
            return EndsInside(size,
                              std::string("the ") + what + "s of section " + std::to_string(s));
        }
        pos += need;
        return std::nullopt;
    };
    for (int s = 1; s <= numsections; ++s) {
        if (size - pos < kNameFieldBytes) {
            return EndsInside(size, "the texture name of section " + std::to_string(s));
        }
        if (std::memchr(bytes.data() + pos, 0, kNameFieldBytes) == nullptr) {
            return "The texture name of section " + std::to_string(s) +
                   " has no ending zero byte in its 256 bytes (from byte " + Num(pos) + ").";
        }
        pos += kNameFieldBytes;
        int32_t np = 0, ne = 0;
        if (auto e = count(s, "point", kMaxPoints, np)) return e;
        if (auto e = records(s, "point", np, kPointRecordBytes)) return e;
        if (auto e = count(s, "element", kMaxElements, ne)) return e;
        if (auto e = records(s, "element", ne, kElementRecordBytes)) return e;
    }
    return std::nullopt;
}

float ReadSingle(ByteReader& in) {
    float value = std::bit_cast<float>(Le32(in.here()));
    in.Skip(4);
    return value;
}

// Stores one field into claimed output, little-endian as the reader takes it, and returns the
// place after it.
uint8_t* StoreLong(uint8_t* at, uint32_t bits) {
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
    at[2] = static_cast<uint8_t>(bits >> 16);
    at[3] = static_cast<uint8_t>(bits >> 24);
    return at + 4;
}

uint8_t* StoreShort(uint8_t* at, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
    return at + 2;
}

uint8_t* StoreSingle(uint8_t* at, float value) {
    return StoreLong(at, std::bit_cast<uint32_t>(value));
}

// A character is named by its code point, which reads the same whatever the message box's font.
std::string CodePointName(char32_t ch) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(ch));
    return hex;
}

}  // namespace

int32_t ReadLong(ByteReader& filenum) {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= uint32_t{filenum.Next()} << shift;
    return static_cast<int32_t>(value);
}

int16_t ReadShort(ByteReader& filenum) {
    uint16_t value = filenum.Next();
    value = static_cast<uint16_t>(value | filenum.Next() << 8);
    return static_cast<int16_t>(value);
}

void Writebyte(ByteWriter& filenum, uint8_t number) {
    filenum.Put(number);
}

FileError ReadAirfield(std::span<const uint8_t> bytes, Airfield& airfield) {
    if (auto e = CheckLayout(bytes)) return e;
    ByteReader in(bytes);
    airfield.numsections = ReadLong(in);
    std::string name;
    for (int i = 0; i < airfield.numsections; ++i) {
        SectionRec& sec = airfield.sections[i];
        name.clear();
        std::size_t taken = 1;
        for (uint8_t b = in.Next(); b != 0; b = in.Next(), ++taken)
            name += static_cast<char>(b);
        in.Skip(kNameFieldBytes - taken);
        sec.texture = TextFromBytes(name);
        sec.numpoints = ReadLong(in);
        for (int k = 0; k < sec.numpoints; ++k) {
            PointRec& pt = sec.points[k];
            pt.y = ReadSingle(in);
            pt.z = ReadSingle(in);
            pt.x = ReadSingle(in);
            pt.u = ReadSingle(in);
            pt.v = ReadSingle(in);
        }
        sec.numelements = ReadLong(in);
        for (int k = 0; k < sec.numelements; ++k) {
            ElementRec& el = sec.elements[k];
            el.p1 = ReadShort(in);
            el.p2 = ReadShort(in);
            el.p3 = ReadShort(in);
        }
    }
    return std::nullopt;
}

FileError WriteAirfield(const Airfield& airfield, std::vector<uint8_t>& out) {
    // The editor keeps every count within its capacity; a model that does not is refused
    // rather than written as a file that the reader would refuse in turn.
    const int numsections = airfield.numsections;
    if (numsections < 0 || numsections > kMaxSections) {
        return "The airfield has " + std::to_string(numsections) +
               " sections; a file holds 0 to 65.";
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
                   " characters; a name holds at most 255.";
        }
        return sec + " contains the character " + CodePointName(problem->character) +
               ", which has no single-byte code in an airfield file.";
    }
    std::size_t size = kCountBytes;
    for (int i = 0; i < numsections; ++i) {
        const SectionRec& sec = airfield.sections[i];
        size += kNameFieldBytes + 2 * kCountBytes +
                static_cast<std::size_t>(sec.numpoints) * kPointRecordBytes +
                static_cast<std::size_t>(sec.numelements) * kElementRecordBytes;
    }
    // Claimed zero-filled, which pads every name field.
    out.clear();
    ByteWriter file(out);
    uint8_t* at = StoreLong(file.Claim(size), static_cast<uint32_t>(airfield.numsections));
    for (int i = 0; i < numsections; ++i) {
        const SectionRec& sec = airfield.sections[i];
        std::memcpy(at, names[i].data(), names[i].size());
        at += kNameFieldBytes;
        at = StoreLong(at, static_cast<uint32_t>(sec.numpoints));
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            at = StoreSingle(at, pt.y);
            at = StoreSingle(at, pt.z);
            at = StoreSingle(at, pt.x);
            at = StoreSingle(at, pt.u);
            at = StoreSingle(at, pt.v);
        }
        at = StoreLong(at, static_cast<uint32_t>(sec.numelements));
        for (int k = 0; k < sec.numelements; ++k) {
            const ElementRec& el = sec.elements[k];
            at = StoreShort(at, el.p1);
            at = StoreShort(at, el.p2);
            at = StoreShort(at, el.p3);
        }
    }
    return std::nullopt;
}

FileError LoadAirfieldFile(const std::string& path, Airfield& airfield) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("The file cannot be opened: ") + std::strerror(errno) + ".";
    std::vector<uint8_t> bytes(kMaxReadBytes);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return std::string("The file cannot be read: ") + std::strerror(err) + ".";
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return ReadAirfield(bytes, airfield);
}

const SaveIo& SystemSaveIo() {
    static const SaveIo io{
        [](int fd, const void* data, std::size_t size) -> long { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); }};
    return io;
}

FileError SaveAirfieldFile(const std::string& path, const Airfield& airfield, const SaveIo& io) {
    std::vector<uint8_t> bytes;
    if (auto e = WriteAirfield(airfield, bytes)) return e;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // Saving through a link replaces the file it points to, not the link; a link that points
    // nowhere is replaced like a file.
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        if (!ec) target = real;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string tempname = target.filename().string();
    tempname.insert(0, 1, '.');
    tempname.append(".XXXXXX");
    std::string temp = (dir / tempname).string();

    auto failed = [](const char* what, int err) {
        return std::string(what) + ": " + std::strerror(err) + ".";
    };
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failed("The file cannot be created", errno);
    auto abandon = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failed(what, err);
    };

    // The new file takes the permissions of the one it replaces, or the usual ones.
    struct stat old {};
    mode_t mode;
    if (::stat(target.c_str(), &old) == 0) {
        // Renaming over a file would bypass its own protection: a file that may not be
        // written keeps its bytes, as it would if it were opened for writing.
        if (S_ISREG(old.st_mode) && ::access(target.c_str(), W_OK) != 0) {
            return abandon("The file cannot be replaced");
        }
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return abandon("The file cannot be created");

    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = io.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return abandon("Writing the file failed");
        }
        done += static_cast<std::size_t>(n);
    }
    if (io.fsync(fd) != 0) return abandon("Writing the file failed");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return failed("Writing the file failed", err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return failed("The file cannot be replaced", err);
    }
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return std::nullopt;
}

}  // namespace ostrane
