#include "model/airfield_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace ostrane {

namespace {

namespace fs = std::filesystem;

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

// An open file, closed when it goes out of scope unless it was closed on purpose.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            const int err = errno;
            ::close(fd_);
            errno = err;
        }
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now, so that an error the close reports (a network file system's) is seen.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Temporary files are `.ostrane-<process id>-XXXXXX`: short whatever the target's name, so
// that any name the file system allows can be saved, and naming the process that made them,
// so that a later save can tell the ones left by a save cut short.
constexpr std::string_view kTempPrefix = ".ostrane-";
constexpr std::size_t kRandomChars = 6;

std::string TempName() {
    return std::string(kTempPrefix) + std::to_string(::getpid()) + "-";
}

// The process id in a name of the temporary files' pattern, or 0 for any other name.
pid_t TempMaker(std::string_view name) {
    if (!name.starts_with(kTempPrefix)) return 0;
    name.remove_prefix(kTempPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash > 9 || dash == std::string_view::npos || name[0] == '0') return 0;
    if (name.size() != dash + 1 + kRandomChars) return 0;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1)) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return 0;
    }
    return static_cast<pid_t>(pid);
}

// A temporary file is locked for as long as its save may still use it; the lock goes with the
// process however it ends, on this machine or another sharing the folder.
void HoldWhileSaving(int fd) {
    ::flock(fd, LOCK_EX | LOCK_NB);
}

// Removes the temporary files in `dir` that saves cut short left behind: only regular files of
// the pattern, of this user, whose process is gone and whose lock is free. A file whose
// process number is in use again stays until a later save.
void RemoveLeftTemporaries(const fs::path& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) return;
    const int dfd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        const pid_t maker = TempMaker(name);
        if (maker <= 0 || maker == ::getpid()) continue;
        if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
        Fd fd(::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.ok()) continue;
        struct stat same {};
        if (::fstat(fd.get(), &same) != 0 || same.st_dev != st.st_dev || same.st_ino != st.st_ino) {
            continue;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(dfd, name, 0);
    }
    ::closedir(folder);
}

// A new file in `dir` open for reading and writing: unnamed where the file system offers it,
// otherwise a named temporary file whose name goes to `temp`.
int OpenTemporary(const fs::path& dir, const SaveIo& io, std::string& temp) {
    temp.clear();
    int fd = io.openunnamed(dir.c_str());
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string name = (dir / (TempName() + std::string(kRandomChars, 'X'))).string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) temp = std::move(name);
    }
    if (fd >= 0) HoldWhileSaving(fd);
    return fd;
}

// Gives the open file `fd` a new name `dir`/`stem` followed by random characters, returned in
// `named`. An unnamed file is linked through its /proc entry, which any user may do
// (AT_EMPTY_PATH, which needs a privilege, serves where /proc is not mounted); a named one,
// `temp`, gets the new name as a second link.
bool LinkAs(int fd, const std::string& temp, const fs::path& dir, const std::string& stem,
            std::string& named) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint8_t random[kRandomChars];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return false;
        }
        std::string name = stem;
        for (uint8_t r : random)
            name += kChars[r % (sizeof kChars - 1)];
        named = (dir / name).string();
        int linked;
        if (!temp.empty()) {
            linked = ::link(temp.c_str(), named.c_str());
        } else {
            linked = ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT) {
                linked = ::linkat(fd, "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH);
            }
        }
        if (linked == 0) return true;
        if (errno != EEXIST) break;
    }
    const int err = errno;
    named.clear();
    errno = err;
    return false;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, const SaveIo& io) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = io.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the bytes of `from` from its start to `to` at its current offset.
bool CopyBytes(int from, int to, const SaveIo& io) {
    std::vector<uint8_t> chunk(1 << 16);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, std::span(chunk.data(), static_cast<std::size_t>(n)), io)) return false;
        at += n;
    }
}

void SyncFolder(const fs::path& dir) {
    Fd dirfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirfd.ok()) ::fsync(dirfd.get());
}

// Gives the new file `fd` the owner and group of the file it replaces where the saver may: any
// owner for a privileged saver, otherwise the group when the saver belongs to it. Returns the
// mode to give it: the old one, without a set-ID bit whose owner or group did not stay.
mode_t CarryOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    mode_t mode = old.st_mode & 07777;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return mode & 0777;
    if (now.st_uid != old.st_uid) mode &= ~S_ISUID;
    if (now.st_gid != old.st_gid) mode &= ~S_ISGID;
    return mode;
}

// Copies the extended attributes of `from` to the new file `to`, the access control list among
// them (system.posix_acl_access). File capabilities are not carried, as a write to the file
// itself would drop them. An attribute the saver may not set is left out (a label of the
// security module, the trusted ones of another user); a failure of the disk fails the copy.
bool CopyAttributes(const char* from, int to) {
    std::vector<char> names;
    for (;;) {
        const ssize_t n = ::listxattr(from, nullptr, 0);
        if (n <= 0) return true;  // none, or none that this file system or saver can see
        names.resize(static_cast<std::size_t>(n));
        const ssize_t got = ::listxattr(from, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return true;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (std::string_view(name) == "security.capability") continue;
        const ssize_t size = ::getxattr(from, name, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(from, name, value.data(), value.size());
        if (got < 0) continue;
        if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
            const int err = errno;
            if (err == EPERM || err == EACCES || err == ENOTSUP || err == EINVAL) continue;
            errno = err;
            return false;
        }
    }
    return true;
}

// A file with one name: the new bytes take its place by a rename once they are on disk.
FileError ReplaceByRename(const fs::path& target, const fs::path& dir, const struct stat* old,
                          std::span<const uint8_t> bytes, const SaveIo& io) {
    const char* const cannot = old ? "The file cannot be replaced" : "The file cannot be created";
    std::string temp;
    Fd fd(OpenTemporary(dir, io, temp));
    if (!fd.ok()) return Failed(cannot, errno);
    auto abandon = [&](const char* what) {
        const int err = errno;
        if (!temp.empty()) ::unlink(temp.c_str());
        return Failed(what, err);
    };
    mode_t mode;
    if (old) {
        mode = CarryOwner(fd.get(), *old);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The mode after the owner and the bytes, since a change of owner and a write each clear
    // set-ID bits; the attributes after the mode, since the access control list sets the
    // mode's group bits.
    if (!WriteAll(fd.get(), bytes, io)) return abandon("Writing the file failed");
    if (::fchmod(fd.get(), mode) != 0) return abandon(cannot);
    if (old && !CopyAttributes(target.c_str(), fd.get())) return abandon(cannot);
    if (io.fsync(fd.get()) != 0) return abandon("Writing the file failed");
    if (temp.empty()) {
        std::string named;
        if (!LinkAs(fd.get(), {}, dir, TempName(), named)) return abandon(cannot);
        temp = std::move(named);
    }
    // A second descriptor keeps the lock through the rename, while the first one's close
    // reports what it may.
    Fd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd.Close()) return abandon("Writing the file failed");
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(cannot);
    SyncFolder(dir);
    return std::nullopt;
}

// A file with several names: a complete copy beside it, then the file overwritten in place, so
// that every name keeps showing it; a save cut short leaves either the old bytes or the copy.
FileError OverwriteInPlace(const fs::path& target, const fs::path& dir, const struct stat& old,
                           std::span<const uint8_t> bytes, const SaveIo& io) {
    const char* const cannot = "The file cannot be replaced";
    Fd original(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (!original.ok()) return Failed(cannot, errno);

    // The copy is written unnamed (or under a temporary name) and gets its own name only once
    // it is complete on disk.
    std::string temp, copyname;
    Fd copy(OpenTemporary(dir, io, temp));
    if (!copy.ok()) return Failed(cannot, errno);
    auto drop = [&](const std::string& name) {
        if (!name.empty()) ::unlink(name.c_str());
    };
    auto abandon = [&](const char* what) {
        const int err = errno;
        drop(temp);
        drop(copyname);
        return Failed(what, err);
    };
    // Readable by whoever may read the file, and no one else.
    ::fchown(copy.get(), old.st_uid, old.st_gid);
    if (::fchmod(copy.get(), old.st_mode & 0777) != 0) return abandon(cannot);
    if (!CopyBytes(original.get(), copy.get(), io) || io.fsync(copy.get()) != 0) {
        return abandon("Keeping a copy of the file failed");
    }
    const std::string stem = target.filename().string() + ".ostrane-copy-";
    const bool fits = stem.size() + kRandomChars <= NAME_MAX;
    if (!LinkAs(copy.get(), temp, dir, fits ? stem : ".ostrane-copy-", copyname)) {
        return abandon("Keeping a copy of the file failed");
    }
    drop(temp);
    temp.clear();
    SyncFolder(dir);

    // Writes `from` over the file from its start and cuts it to that length.
    auto overwrite = [&](std::span<const uint8_t> from, int fromfd) {
        if (::lseek(original.get(), 0, SEEK_SET) != 0) return false;
        const bool written = fromfd >= 0 ? CopyBytes(fromfd, original.get(), io)
                                         : WriteAll(original.get(), from, io);
        if (!written) return false;
        const off_t end = ::lseek(original.get(), 0, SEEK_CUR);
        return end >= 0 && ::ftruncate(original.get(), end) == 0 && io.fsync(original.get()) == 0;
    };
    if (!overwrite(bytes, -1)) {
        const int err = errno;
        // The old bytes go back from the copy; only if that fails too does the copy stay.
        if (!overwrite({}, copy.get())) {
            return Failed("Writing the file failed", err) + " Its former content is kept in \"" +
                   copyname + "\".";
        }
        drop(copyname);
        SyncFolder(dir);
        return Failed("Writing the file failed", err);
    }
    if (!original.Close()) {
        const int err = errno;
        return Failed("Writing the file failed", err) + " Its former content is kept in \"" +
               copyname + "\".";
    }
    drop(copyname);
    SyncFolder(dir);
    return std::nullopt;
}

}  // namespace

FileError ReadRegularFile(const std::string& path, FileHead& head) {
    // Opened without waiting, so that a named pipe with no writer does not hold the caller;
    // only a regular file is then read.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok()) return Failed("The file cannot be opened", errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Failed("The file cannot be read", errno);
    if (!S_ISREG(st.st_mode)) return NotRegular("The file cannot be opened", st.st_mode);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    head.bytes.resize(kMaxFileBytes);
    std::size_t got = 0;
    while (got < head.bytes.size()) {
        const ssize_t n = ::read(fd.get(), head.bytes.data() + got, head.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed("The file cannot be read", errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.bytes.resize(got);
    // A file read to its end has the length read; one longer than a load uses, its size.
    head.length = got < kMaxFileBytes ? got : std::max<uint64_t>(got, st.st_size);
    return std::nullopt;
}

FileError LoadAirfieldFile(const std::string& path, Airfield& airfield) {
    FileHead head;
    if (auto e = ReadRegularFile(path, head)) return e;
    return ReadAirfield(head.bytes, airfield);
}

long SystemWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int SystemFsync(int fd) {
    return ::fsync(fd);
}

int SystemOpenUnnamed(const char* dir) {
    return ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

FileError SaveFile(const std::string& path, std::span<const uint8_t> bytes, const SaveIo& io) {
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
    RemoveLeftTemporaries(dir);

    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return ReplaceByRename(target, dir, nullptr, bytes, io);
    // Renaming would put an ordinary file in the place of a folder, pipe, device or socket, and
    // would bypass the protection of a file that may not be written: such a target keeps what
    // it is, as it would if it were opened for writing.
    const char* const cannot = "The file cannot be replaced";
    if (!S_ISREG(old.st_mode)) return NotRegular(cannot, old.st_mode);
    if (::access(target.c_str(), W_OK) != 0) return Failed(cannot, errno);
    if (old.st_nlink > 1) return OverwriteInPlace(target, dir, old, bytes, io);
    return ReplaceByRename(target, dir, &old, bytes, io);
}

FileError SaveAirfieldFile(const std::string& path, const Airfield& airfield, const SaveIo& io) {
    std::vector<uint8_t> bytes;
    if (auto e = WriteAirfield(airfield, bytes)) return e;
    return SaveFile(path, bytes, io);
}

}  // namespace ostrane
