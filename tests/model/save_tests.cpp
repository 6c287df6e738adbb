// Loading and saving real files: a save replaces its target only once the new bytes are safely
// on disk, and any failure leaves the old file's bytes and the folder as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "airfield_testing.h"
#include "file3dz.h"

namespace ostrane {
namespace {

namespace fs = std::filesystem;
using test::AirfieldDifference;
using test::FillPattern;
using test::InUseDifference;
using Bytes = std::vector<uint8_t>;

// Two sections, 838 bytes in all: enough for a write to fail part-way.
std::unique_ptr<Airfield> SmallAirfield() {
    auto airfield = std::make_unique<Airfield>();
    airfield->numsections = 2;
    airfield->sections[0].texture = "runway";
    airfield->sections[0].numpoints = 3;
    airfield->sections[0].points[1] = {1, 2, 3, 4, 5};
    airfield->sections[0].numelements = 1;
    airfield->sections[0].elements[0] = {0, 1, 2};
    airfield->sections[1].texture = "grass";
    airfield->sections[1].numpoints = 12;
    return airfield;
}

Bytes OldBytes() {
    Bytes b(3000);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i * 7);
    return b;
}

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ostrane-model-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // Folders made read-only by a test are opened again so that they can be removed.
        for (auto& entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all);
        }
        fs::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static void Put(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ASSERT_TRUE(out.good());
    }
    static Bytes Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> Entries(const fs::path& dir) {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static Bytes Written(const Airfield& airfield) {
        Bytes out;
        EXPECT_FALSE(WriteAirfield(airfield, out));
        return out;
    }

    fs::path dir_;
};

TEST_F(SaveTest, ASavedFileLoadsBackAndNothingElseIsLeft) {
    auto airfield = SmallAirfield();
    const std::string path = Path("field.3dz");
    const FileError e = SaveAirfieldFile(path, *airfield);
    ASSERT_FALSE(e) << *e;
    EXPECT_EQ(Get(path), Written(*airfield));
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});

    auto back = std::make_unique<Airfield>();
    FillPattern(*back, 9);
    ASSERT_FALSE(LoadAirfieldFile(path, *back));
    EXPECT_EQ(InUseDifference(*back, *airfield), "");
}

TEST_F(SaveTest, ASmallAirfieldOverALongerFileLeavesExactlyItsOwnLength) {
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(SaveAirfieldFile(path, *airfield));
    EXPECT_EQ(Get(path), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST_F(SaveTest, TheReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    const std::string old = Path("old.3dz");
    Put(old, OldBytes());
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    const mode_t mask = ::umask(027);
    const FileError replaced = SaveAirfieldFile(old, *SmallAirfield());
    ::umask(022);
    const FileError created = SaveAirfieldFile(Path("new.3dz"), *SmallAirfield());
    ::umask(mask);
    ASSERT_FALSE(replaced);
    ASSERT_FALSE(created);
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(Path("new.3dz").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SaveTest, SavingThroughALinkReplacesTheFileItPointsTo) {
    const std::string real = Path("real.3dz");
    Put(real, OldBytes());
    fs::create_symlink(real, Path("link.3dz"));
    fs::create_symlink(Path("nowhere.3dz"), Path("dangling.3dz"));
    ASSERT_FALSE(SaveAirfieldFile(Path("link.3dz"), *SmallAirfield()));
    EXPECT_TRUE(fs::is_symlink(Path("link.3dz")));
    EXPECT_EQ(Get(real), Written(*SmallAirfield()));
    // A link to nothing is replaced by the file itself.
    ASSERT_FALSE(SaveAirfieldFile(Path("dangling.3dz"), *SmallAirfield()));
    EXPECT_FALSE(fs::is_symlink(Path("dangling.3dz")));
    EXPECT_EQ(Get(Path("dangling.3dz")), Written(*SmallAirfield()));
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"dangling.3dz", "link.3dz", "real.3dz"}));
}

// Injected system calls: each fails a save at a different point.
long WriteAHundredBytesThenFail(int fd, const void* data, std::size_t size) {
    if (::lseek(fd, 0, SEEK_CUR) >= 100) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 100));
}
long WriteNothing(int, const void*, std::size_t) {
    return 0;
}
long SystemWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int FsyncFails(int) {
    errno = EIO;
    return -1;
}
int SystemFsync(int fd) {
    return ::fsync(fd);
}

TEST_F(SaveTest, AFailedWriteOrFlushLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        SaveIo io;
        const char* message;
    };
    const Case cases[] = {
        {"disk full part-way",
         {WriteAHundredBytesThenFail, SystemFsync},
         "Writing the file failed: No space left on device."},
        {"nothing written",
         {WriteNothing, SystemFsync},
         "Writing the file failed: No space left on device."},
        {"flush fails", {SystemWrite, FsyncFails}, "Writing the file failed: Input/output error."},
    };
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileError e = SaveAirfieldFile(path, *SmallAirfield(), c.io);
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        EXPECT_EQ(Get(path), OldBytes());
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});
    }
}

bool g_interrupted = false;
long InterruptedOnce(int fd, const void* data, std::size_t size) {
    if (!g_interrupted) {
        g_interrupted = true;
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 300));
}

TEST_F(SaveTest, AnInterruptedOrShortWriteIsContinued) {
    const std::string path = Path("field.3dz");
    g_interrupted = false;
    ASSERT_FALSE(SaveAirfieldFile(path, *SmallAirfield(), {InterruptedOnce, SystemFsync}));
    EXPECT_TRUE(g_interrupted);
    EXPECT_EQ(Get(path), Written(*SmallAirfield()));
}

// Failures that the system gives whoever runs the tests, root included.
TEST_F(SaveTest, ATargetThatCannotBeMadeIsRefusedWithTheSystemsReason) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path&)> target;
        const char* message;
    };
    const Case cases[] = {
        {"a folder that does not exist",
         [](const fs::path& dir) { return (dir / "missing/field.3dz").string(); },
         "The file cannot be created: No such file or directory."},
        {"a path through a file",
         [](const fs::path& dir) {
             Put((dir / "plain").string(), OldBytes());
             return (dir / "plain/field.3dz").string();
         },
         "The file cannot be created: Not a directory."},
        {"a target that is a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "field.3dz");
             Put((dir / "field.3dz/inside").string(), OldBytes());
             return (dir / "field.3dz").string();
         },
         "The file cannot be replaced: Is a directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = c.target(dir_);
        const auto before = Entries(dir_);
        const FileError e = SaveAirfieldFile(target, *SmallAirfield());
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        EXPECT_EQ(Entries(dir_), before);
    }
    EXPECT_EQ(Get(Path("plain")), OldBytes());
    EXPECT_EQ(Get(Path("field.3dz/inside")), OldBytes());
}

TEST_F(SaveTest, AReadOnlyFolderOrFileKeepsTheOldBytes) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission checks do not apply to root";
    ASSERT_TRUE(fs::create_directory(Path("ro")));
    const std::string inro = Path("ro/field.3dz");
    Put(inro, OldBytes());
    ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
    const std::string rofile = Path("readonly.3dz");
    Put(rofile, OldBytes());
    ASSERT_EQ(::chmod(rofile.c_str(), 0444), 0);

    FileError e = SaveAirfieldFile(inro, *SmallAirfield());
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, "The file cannot be created: Permission denied.");
    EXPECT_EQ(Get(inro), OldBytes());
    EXPECT_EQ(Entries(Path("ro")), std::vector<std::string>{"field.3dz"});

    e = SaveAirfieldFile(rofile, *SmallAirfield());
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, "The file cannot be replaced: Permission denied.");
    EXPECT_EQ(Get(rofile), OldBytes());
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"readonly.3dz", "ro"}));
}

TEST_F(SaveTest, ANameTheFormatCannotHoldWritesNothing) {
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    auto airfield = SmallAirfield();
    airfield->sections[1].texture = "\u4E2D";
    const FileError e = SaveAirfieldFile(path, *airfield);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e,
              "The texture name of section 2 contains the character U+4E2D, which has no "
              "single-byte code in an airfield file.");
    EXPECT_EQ(Get(path), OldBytes());
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});
}

TEST_F(SaveTest, ALoadThatFailsLeavesTheAirfieldAsItWas) {
    Put(Path("short.3dz"), Bytes{0x01, 0x00, 0x00, 0x00, 'a'});
    fs::create_directory(Path("folder.3dz"));
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.3dz"), "The file cannot be opened: No such file or directory."},
        {Path("folder.3dz"), "The file cannot be read: Is a directory."},
        {Path("short.3dz"), "The file ends at byte 5, inside the texture name of section 1."},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        auto airfield = std::make_unique<Airfield>();
        FillPattern(*airfield, 4);
        auto before = std::make_unique<Airfield>(*airfield);
        const FileError e = LoadAirfieldFile(path, *airfield);
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, message);
        EXPECT_EQ(AirfieldDifference(*airfield, *before), "");
    }
}

}  // namespace
}  // namespace ostrane
