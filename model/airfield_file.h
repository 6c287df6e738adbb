// Airfield files on the disk: a regular file read once, and saves that never destroy the file
// they replace nor what it carries besides its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/airfield.h"
#include "model/file3dz.h"

namespace ostrane {

// The first bytes of a file, as many as a load can ever use (kMaxFileBytes), and the length of
// the whole file.
struct FileHead {
    std::vector<uint8_t> bytes;
    uint64_t length = 0;
};

// Reads the named file, which must be a regular file; pipes and devices are refused without
// waiting on them.
FileError ReadRegularFile(const std::string& path, FileHead& head);

// ReadRegularFile, then ReadAirfield over its bytes: a refused file leaves the airfield as it
// was.
FileError LoadAirfieldFile(const std::string& path, Airfield& airfield);

// The system calls a save goes through, replaceable so that tests can make them fail, or
// refuse unnamed files as some file systems do so that a named temporary file is taken.
long SystemWrite(int fd, const void* data, std::size_t size);
int SystemFsync(int fd);
// A new unnamed file open for reading and writing in the folder (O_TMPFILE), or -1 with errno
// set; EOPNOTSUPP, EISDIR or EINVAL say that the file system offers none.
int SystemOpenUnnamed(const char* dir);
struct SaveIo {
    long (*write)(int fd, const void* data, std::size_t size) = SystemWrite;
    int (*fsync)(int fd) = SystemFsync;
    int (*openunnamed)(const char* dir) = SystemOpenUnnamed;
};

// Writes `bytes` to the named file without ever destroying the file it replaces. Only a regular
// file is replaced, through a link the file it points to; a folder, pipe, device or socket is
// left as it is. On any failure the old file keeps its bytes.
//
// A file with one name: the bytes go to an unnamed file in the same folder (a named temporary
// `.ostrane-<process id>-XXXXXX` where the file system has no unnamed ones), are flushed, and
// only then take the target's place, with the target's permissions, its owner and group where
// the saver may give them, its extended attributes and its access control list. Set-ID bits
// stay only where the owner (for set-user-ID) or group (for set-group-ID) stays.
// A file with several names (hard links): a complete copy of its bytes is flushed beside it
// as `<name>.ostrane-copy-XXXXXX`, the file itself is then overwritten and flushed, and the
// copy is removed, so that every name keeps showing the one file.
// Each save first removes the temporary files that earlier saves into the same folder left
// behind when they were cut short, once the process that made them is gone.
FileError SaveFile(const std::string& path, std::span<const uint8_t> bytes, const SaveIo& io = {});

// WriteAirfield, then SaveFile. A texture name the format cannot hold writes nothing.
FileError SaveAirfieldFile(const std::string& path, const Airfield& airfield,
                           const SaveIo& io = {});

}  // namespace ostrane
