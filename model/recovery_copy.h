// The recovery copy of an airfield with unsaved changes: the bytes a save would write, and the
// file the airfield belongs to, kept so that an editor that ends without saving loses nothing.
//
// On disk: the line "Ostrane recovery copy 1", a line with the length of the file's path in
// bytes (0 for an airfield without a file), the path's bytes and a line end, then the .3dz
// bytes to the end. The length makes every path possible, line ends in names included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrane {

struct RecoveryCopy {
    std::string file;            // the airfield's file, as its path's bytes; empty for none
    std::vector<uint8_t> bytes;  // the airfield as a save would write it
};

// The whole recovery file for the copy.
std::string EncodeRecoveryCopy(const RecoveryCopy& copy);

// The copy a recovery file holds, or what is wrong with it in words for the user. The .3dz
// bytes are not checked here: the load that takes them does that.
std::variant<RecoveryCopy, std::string> DecodeRecoveryCopy(std::string_view text);

// Writes the recovery file at `path` atomically: the bytes go to a new file beside it, are
// flushed to the disk, and only then take its place, never following a link at `path`. Empty
// on success, otherwise what failed.
std::optional<std::string> WriteRecoveryFile(const std::string& path, const RecoveryCopy& copy);

// Reads and decodes the recovery file at `path`.
std::variant<RecoveryCopy, std::string> ReadRecoveryFile(const std::string& path);

// A lock on a file that this process holds until it lets go or ends, however it ends: the
// system drops the lock with the process, so a copy whose lock is free belongs to no editor
// still running. Two locks of one process on one file exclude each other too.
class FileLock {
  public:
    // Takes the lock on the file, creating it; nothing when someone else holds it or the file
    // cannot be made.
    static std::optional<FileLock> TryTake(const std::string& path);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();  // lets go, leaving the file
    // Removes the file and lets go.
    void Remove();
    const std::string& path() const { return path_; }

  private:
    FileLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::string path_;
    int fd_ = -1;
};

}  // namespace ostrane
