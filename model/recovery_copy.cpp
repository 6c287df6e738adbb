/*
 * Turns an airfield's bytes and its file's path into one recovery file and back, and guards files
 * with a lock. Writing encodes the whole text in memory, fills a temporary file and renames it
 * over the target; reading checks the file's kind and size before loading it, then hands the text
 * to the decoder. Failures come back as sentences for the user. FileLock ties a lock to an open
 * descriptor that exactly one object owns, with -1 standing for none.
 */
#include "model/recovery_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <utility>

#include "model/file3dz.h"

namespace ostrane {

namespace {

constexpr std::string_view kMagic = "Ostrane recovery copy 1\n";
// Longer than any path the system can open; a length beyond it is damage, not a name.
constexpr std::size_t kMaxPathBytes = 1 << 16;
// The 8 covers the length's line and the line end after the path: a length of up to 65536 has five
// digits, and two line ends make 7.
constexpr std::size_t kMaxRecoveryBytes = kMagic.size() + 8 + kMaxPathBytes + kMaxFileBytes;

std::string Failed(const std::string& what, int err) {
    return what + ": " + std::strerror(err) + ".";
}

}  // namespace

std::string EncodeRecoveryCopy(const RecoveryCopy& copy) {
    std::string out(kMagic);
    out += std::to_string(copy.file.size());
    out += '\n';
    out += copy.file;
    out += '\n';
    out.append(copy.bytes.begin(), copy.bytes.end());
    return out;
}

std::variant<RecoveryCopy, std::string> DecodeRecoveryCopy(std::string_view text) {
    if (!text.starts_with(kMagic)) return std::string("It is not a recovery copy of Ostrane.");
    text.remove_prefix(kMagic.size());
    const std::size_t end = text.find('\n');
    // The position of the line end is also the number of digits. At most eight are let through,
    // far more than the largest length needs.
    if (end == std::string_view::npos || end == 0 || end > 8) {
        return std::string("The length of its file's name is missing.");
    }
    std::size_t length = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + end, length);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 but ends
    // before the line end and is refused.
    if (error != std::errc() || at != text.data() + end || length > kMaxPathBytes) {
        return std::string("The length of its file's name is damaged.");
    }
    text.remove_prefix(end + 1);
    // The size is tested first, so that text[length] lies inside the text. With length 0 the line
    // end must follow at once.
    if (text.size() < length + 1 || text[length] != '\n') {
        return std::string("It ends inside its file's name.");
    }
    RecoveryCopy copy;
    copy.file = std::string(text.substr(0, length));
    text.remove_prefix(length + 1);
    copy.bytes.assign(text.begin(), text.end());
    return copy;
}

std::optional<std::string> WriteRecoveryFile(const std::string& path, const RecoveryCopy& copy) {
    const std::string text = EncodeRecoveryCopy(copy);
    // A new name of its own beside the target: O_EXCL never opens what is already there.
    std::random_device seed;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The name shares the target's directory because rename works only within one file system.
        // Only a name already taken leads to another attempt.
        temp = path + ".new-" + std::to_string(seed());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) return Failed("Could not create " + temp, errno);
    }
    if (fd < 0) return Failed("Could not create " + temp, EEXIST);
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close and unlink can overwrite it. A write of 0 bytes sets no
            // errno, so it is reported as a full disk.
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temp.c_str());
            return Failed("Could not write " + temp, err);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failed("Could not write " + temp, err);
    }
    // rename replaces a link at the target itself, never the file it points to.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failed("Could not replace " + path, err);
    }
    return std::nullopt;
}

std::variant<RecoveryCopy, std::string> ReadRecoveryFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the check for a regular
    // file then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return Failed("It could not be opened", errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::string("It is not a regular file.");
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxRecoveryBytes) {
        ::close(fd);
        return std::string("It is longer than any airfield.");
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return Failed("It could not be read", err);
        }
        // The file became shorter after its size was taken; the resize below drops the unread
        // zeros.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return DecodeRecoveryCopy(text);
}

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
    // The file is opened without truncation, so taking the lock leaves its contents alone.
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and the lock with
    // it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(path, fd);
}

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor drops the lock held so far. Without the test for
        // self-assignment the object would keep a closed descriptor.
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

// Removed while still held, so that no other editor takes a lock on a name about to go.
void FileLock::Remove() {
    // Nothing is held after a move or an earlier Remove, so the file must stay untouched.
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace ostrane
