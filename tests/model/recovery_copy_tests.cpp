// The recovery copy's file: its exact layout, every path coming back as it went in, damaged
// copies refused with a reason, and a write that replaces only the copy itself, never a file a
// link at its place points to.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>

#include "model/recovery_copy.h"

namespace ostrane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, not a
// failure.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// on the next line. An existing file is cut to nothing first.
void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A new folder for one test, removed with all it holds when the object goes out of scope, also
// when a failed ASSERT leaves the test early.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string name = (fs::temp_directory_path() / "ostrane-recovery-XXXXXX").string();
        // mkdtemp writes the chosen letters over the six X in place, so it needs the string's own
        // buffer, and the name is taken only afterwards.
        EXPECT_NE(::mkdtemp(name.data()), nullptr);
        path_ = name;
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(RecoveryCopy, EncodesAHeaderLineTheNameWithItsLengthThenTheBytes) {
    const RecoveryCopy copy{"/home/a/run way.3dz", {0x01, 0x00, 0x0A, 0xFF}};
    // The name is 19 bytes, its space included. The lengths 51 and 28 are given because the bytes
    // hold a zero, which would end the literal: 24 for the header line, 3 for "19" and its line
    // end, 20 for the name and its line end, 4 bytes.
    EXPECT_EQ(EncodeRecoveryCopy(copy),
              std::string("Ostrane recovery copy 1\n19\n/home/a/run way.3dz\n\x01\x00\n\xFF", 51));
    EXPECT_EQ(EncodeRecoveryCopy({"", {0x00}}),
              std::string("Ostrane recovery copy 1\n0\n\n\x00", 28));
}

TEST(RecoveryCopy, EveryNameAndEveryByteComesBack) {
    // A name may hold line ends itself, so its end is found by the length before it. The last case
    // pairs a long name with as many bytes as the longest airfield file has.
    const RecoveryCopy cases[] = {
        {"", {}},
        {"/a.3dz", {0, 0, 0, 0}},
        {"/folder/with\nline end\n.3dz", {'\n', '\n', 0}},
        {"/\xE9t\xE9.3dz", {0xFF, 0xFE}},
        {std::string(4096, 'x'), std::vector<uint8_t>(449804, 0x5A)},
    };
    for (const RecoveryCopy& copy : cases) {
        const auto decoded = DecodeRecoveryCopy(EncodeRecoveryCopy(copy));
        // The reason is only fetched when the check fails; on a decoded copy std::get would throw.
        ASSERT_TRUE(std::holds_alternative<RecoveryCopy>(decoded))
            << std::get<std::string>(decoded);
        EXPECT_EQ(std::get<RecoveryCopy>(decoded).file, copy.file);
        EXPECT_EQ(std::get<RecoveryCopy>(decoded).bytes, copy.bytes);
    }
}

TEST(RecoveryCopy, ADamagedCopyIsRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The length must be a number as a whole, so "1x" is refused, and 9999999 is refused for its
    // size although no name follows. With length 10 only the 6 bytes of "/a.3dz" are there; with
    // length 2 the byte after "/a" is a dot instead of the line end.
    const Case cases[] = {
        {"empty", "", "It is not a recovery copy of Ostrane."},
        {"another header", "Ostrane recovery copy 2\n0\n\n",
         "It is not a recovery copy of Ostrane."},
        {"a .3dz file", std::string("\x01\x00\x00\x00", 4),
         "It is not a recovery copy of Ostrane."},
        {"no length", "Ostrane recovery copy 1\n", "The length of its file's name is missing."},
        {"an empty length", "Ostrane recovery copy 1\n\n\n",
         "The length of its file's name is missing."},
        {"a length that is no number", "Ostrane recovery copy 1\n1x\nab\n",
         "The length of its file's name is damaged."},
        {"a negative length", "Ostrane recovery copy 1\n-1\n\n",
         "The length of its file's name is damaged."},
        {"a length beyond any name", "Ostrane recovery copy 1\n9999999\n",
         "The length of its file's name is damaged."},
        {"a name cut short", "Ostrane recovery copy 1\n10\n/a.3dz",
         "It ends inside its file's name."},
        {"a name longer than said", "Ostrane recovery copy 1\n2\n/a.3dz\n",
         "It ends inside its file's name."},
    };
    for (const Case& c : cases) {
        const auto decoded = DecodeRecoveryCopy(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(decoded)) << c.what;
        EXPECT_EQ(std::get<std::string>(decoded), c.reason) << c.what;
    }
}

TEST(RecoveryCopy, AWriteReplacesTheCopyWholeAndLeavesNothingElse) {
    ScratchFolder folder;
    const fs::path copy = folder.path() / "a.recovery";
    // A write returns an error or nothing, so false is success. The second write holds fewer bytes
    // than the first, which would show any rest of the old copy.
    ASSERT_FALSE(WriteRecoveryFile(copy.string(), {"/x.3dz", {1, 2, 3}}));
    ASSERT_FALSE(WriteRecoveryFile(copy.string(), {"/y.3dz", {4}}));
    EXPECT_EQ(Contents(copy), std::string("Ostrane recovery copy 1\n6\n/y.3dz\n\x04"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    // Only its owner may read what may be someone's unpublished airfield.
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto read = ReadRecoveryFile(copy.string());
    ASSERT_TRUE(std::holds_alternative<RecoveryCopy>(read));
    EXPECT_EQ(std::get<RecoveryCopy>(read).file, "/y.3dz");
    EXPECT_EQ(std::get<RecoveryCopy>(read).bytes, std::vector<uint8_t>{4});
}

TEST(RecoveryCopy, AWriteNeverReachesTheFileALinkPointsTo) {
    ScratchFolder folder;
    const fs::path own = folder.path() / "runway.3dz";
    Put(own, "the user's own bytes");
    const fs::path copy = folder.path() / "a.recovery";
    fs::create_symlink(own, copy);
    // The file's own path is passed as the name to record, not as a place to write.
    ASSERT_FALSE(WriteRecoveryFile(copy.string(), {own.string(), {9}}));
    EXPECT_EQ(Contents(own), "the user's own bytes");
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(Contents(copy).back(), '\x09');
}

TEST(RecoveryCopy, ReadsOnlyARegularFileOfAnAirfieldsSize) {
    ScratchFolder folder;
    const auto reason = [](const fs::path& path) {
        const auto read = ReadRecoveryFile(path.string());
        // Gives the reason for a refusal, or "read" when the file was accepted.
        return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "read";
    };
    EXPECT_EQ(reason(folder.path()), "It is not a regular file.");
    const fs::path pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(reason(pipe), "It is not a regular file.");  // at once, without waiting on it
    const fs::path big = folder.path() / "big";
    // The header and name are valid, so only the size can be the cause: 600000 bytes are more than
    // the 449804 of the longest airfield file.
    Put(big, "Ostrane recovery copy 1\n0\n\n" + std::string(600000, 'x'));
    EXPECT_EQ(reason(big), "It is longer than any airfield.");
    // Only the start is compared.
    EXPECT_EQ(reason(folder.path() / "missing").rfind("It could not be opened", 0), 0u);
}

TEST(FileLock, OneHolderAtATimeAndFreeOnceItLetsGoOrItsProcessEnds) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "a.lock").string();
    {
        std::optional<FileLock> first = FileLock::TryTake(path);
        ASSERT_TRUE(first);
        EXPECT_FALSE(FileLock::TryTake(path));  // another holder in the same process
        // Moving leaves the first optional engaged with a moved-from lock. Both are destroyed at
        // the end of the block, and the lock must be free after that.
        std::optional<FileLock> moved = std::move(first);
        EXPECT_FALSE(FileLock::TryTake(path));  // a moved lock is still held
    }
    // The lock taken here is a temporary and is let go again at once, which the child below relies
    // on.
    EXPECT_TRUE(FileLock::TryTake(path));
    EXPECT_TRUE(fs::exists(path));  // letting go leaves the file

    // A process that holds the lock and dies without letting go frees it.
    int ready[2];
    // The child reports through this pipe once it has tried the lock; without waiting for that,
    // the parent could try first and get it.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return from the test, or it would remove the parent's folder and run the
    // remaining tests a second time. It waits in pause until it is killed.
    if (child == 0) {
        std::optional<FileLock> held = FileLock::TryTake(path);
        const char c = held ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_FALSE(FileLock::TryTake(path));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor, so the system frees the lock. waitpid comes first because kill
    // does not wait for the process to end.
    EXPECT_TRUE(FileLock::TryTake(path));
    ::close(ready[0]);
    ::close(ready[1]);

    std::optional<FileLock> last = FileLock::TryTake(path);
    ASSERT_TRUE(last);
    // Called while the lock is held; unlike letting go, it deletes the file.
    last->Remove();
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace ostrane
