#include "model/file3dz.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
               " sections; an airfield holds at most " + std::to_string(kMaxSections) + ".";
    }
    // Each part of a section ends at an offset that SectionBytes gives; `start` is the
    // section's first byte.
    std::size_t start = kCountBytes;
    auto missing = [&](std::size_t end, const std::string& what, int s) -> FileError {
        if (end <= size) return std::nullopt;
        return EndsInside(size, "the " + what + " of section " + std::to_string(s));
    };
    auto count = [&](std::size_t end, int s, const char* what, int limit, int32_t& n) -> FileError {
        if (auto e = missing(end, std::string(what) + " count", s)) return e;
        n = static_cast<int32_t>(Le32(bytes.data() + end - kCountBytes));
        return CountProblem(s, what, n, limit);
    };
    for (int s = 1; s <= numsections; ++s) {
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
    return std::nullopt;
}

float ReadSingle(ByteReader& in) {
    float value = std::bit_cast<float>(Le32(in.here()));
    in.Skip(4);
    return value;
}

// The writer's fields, each sent to the output in file order: integers byte by byte, low byte
// first, and floats as four-byte blocks of the same order.
void WriteLong(ByteWriter& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        Writebyte(out, static_cast<uint8_t>(bits >> shift));
}

void WriteShort(ByteWriter& out, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    Writebyte(out, static_cast<uint8_t>(bits));
    Writebyte(out, static_cast<uint8_t>(bits >> 8));
}

void WriteSingle(ByteWriter& out, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    const uint8_t block[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    out.Put4(block);
}

// A character is named by its code point, which reads the same whatever the message box's font.
std::string CodePointName(char32_t ch) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(ch));
    return hex;
}

}  // namespace

int32_t ReadLong(ByteReader& filenum) {
    const uint32_t value = Le32(filenum.here());
    filenum.Skip(4);
    return static_cast<int32_t>(value);
}

int16_t ReadShort(ByteReader& filenum) {
    const uint32_t value = LeBytes<2>(filenum.here());
    filenum.Skip(2);
    return static_cast<int16_t>(static_cast<uint16_t>(value));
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
    out.clear();
    ByteWriter file(out, size);
    WriteLong(file, numsections);
    for (int i = 0; i < numsections; ++i) {
        const SectionRec& sec = airfield.sections[i];
        for (char c : names[i])
            Writebyte(file, static_cast<uint8_t>(c));
        for (std::size_t n = names[i].size(); n < kNameFieldBytes; ++n)
            Writebyte(file, 0);
        WriteLong(file, sec.numpoints);
        for (int k = 0; k < sec.numpoints; ++k) {
            const PointRec& pt = sec.points[k];
            WriteSingle(file, pt.y);
            WriteSingle(file, pt.z);
            WriteSingle(file, pt.x);
            WriteSingle(file, pt.u);
            WriteSingle(file, pt.v);
        }
        WriteLong(file, sec.numelements);
        for (int k = 0; k < sec.numelements; ++k) {
            const ElementRec& el = sec.elements[k];
            WriteShort(file, el.p1);
            WriteShort(file, el.p2);
            WriteShort(file, el.p3);
        }
    }
    return std::nullopt;
}

namespace {

std::string Failed(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err) + ".";
}

// A file that is not a regular one, named by its kind.
std::string NotRegular(const char* what, mode_t mode) {
    const char* kind = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "something else";
    return std::string(what) + ": it is " + kind + ", not a regular file.";
}

// The temporary name: the prefix and six random characters, as mkstemp makes them. It has the
// same short length whatever the target's name, so that any name the file system allows can
// be saved.
constexpr char kTempPrefix[] = ".ostrane-";
constexpr char kTempTemplate[] = ".ostrane-XXXXXX";

// Gives the open unnamed file `fd` a new temporary name in `dir`, returned in `temp`. The
// file is linked through its /proc entry, which any user may do; AT_EMPTY_PATH, which needs a
// privilege, serves where /proc is not mounted.
bool LinkUnnamed(int fd, const std::filesystem::path& dir, std::string& temp) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint8_t random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return false;
        }
        std::string name = kTempPrefix;
        for (uint8_t r : random)
            name += kChars[r % (sizeof kChars - 1)];
        temp = (dir / name).string();
        int linked = ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) {
            linked = ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH);
        }
        if (linked == 0) return true;
        if (errno != EEXIST) break;
    }
    const int err = errno;
    temp.clear();
    errno = err;
    return false;
}

}  // namespace

FileError LoadAirfieldFile(const std::string& path, Airfield& airfield) {
    // Opened without waiting, so that a named pipe with no writer does not hold the editor;
    // only a regular file is then read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed("The file cannot be opened", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Failed("The file cannot be read", err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotRegular("The file cannot be opened", st.st_mode);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::vector<uint8_t> bytes(kMaxFileBytes);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return Failed("The file cannot be read", err);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return ReadAirfield(bytes, airfield);
}

long SystemWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int SystemFsync(int fd) {
    return ::fsync(fd);
}

int SystemOpenUnnamed(const char* dir) {
    return ::open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

FileError SaveAirfieldFile(const std::string& path, const Airfield& airfield, const SaveIo& io) {
    std::vector<uint8_t> bytes;
    if (auto e = WriteAirfield(airfield, bytes)) return e;
    return ReplaceFileBytes(path, bytes, io);
}

FileError ReplaceFileBytes(const std::string& path, std::span<const uint8_t> bytes,
                           const SaveIo& io) {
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

    // The new file takes the permissions of the one it replaces, or the usual ones.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    const char* const cannot =
        exists ? "The file cannot be replaced" : "The file cannot be created";
    mode_t mode;
    if (exists) {
        // Renaming would put an ordinary file in the place of a folder, pipe, device or
        // socket, and would bypass the protection of a file that may not be written: such a
        // target keeps what it is, as it would if it were opened for writing.
        if (!S_ISREG(old.st_mode)) return NotRegular(cannot, old.st_mode);
        if (::access(target.c_str(), W_OK) != 0) return Failed(cannot, errno);
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // The new bytes go to an unnamed file, which vanishes by itself if the save is cut short;
    // a file system without them gets a named temporary file. `temp` is the name while there
    // is one, so that every failure removes it.
    std::string temp;
    int fd = io.openunnamed(dir.c_str());
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        temp = (dir / kTempTemplate).string();
        fd = ::mkstemp(temp.data());
        if (fd < 0) temp.clear();
    }
    if (fd < 0) return Failed(cannot, errno);
    auto abandon = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        return Failed(what, err);
    };
    if (::fchmod(fd, mode) != 0) return abandon(cannot);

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
    if (temp.empty() && !LinkUnnamed(fd, dir, temp)) return abandon(cannot);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failed("Writing the file failed", err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failed(cannot, err);
    }
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return std::nullopt;
}

}  // namespace ostrane
