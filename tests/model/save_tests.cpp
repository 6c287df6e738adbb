// Loading and saving real files: a save replaces its target only once the new bytes are safely
// on disk, and any failure leaves the old file's bytes and the folder as they were. A load
// reads only regular files. Every save test runs twice: with the unnamed temporary file the
// file system offers, and with the named one that serves where it offers none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "model/airfield_file.h"
#include "model/file3dz.h"
#include "tests/support/airfield_testing.h"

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

// Every section full, each record distinct: the longest valid file.
std::unique_ptr<Airfield> FullAirfield() {
    auto airfield = std::make_unique<Airfield>();
    airfield->numsections = kMaxSections;
    for (int s = 0; s < kMaxSections; ++s) {
        SectionRec& sec = airfield->sections[s];
        sec.texture = "section " + std::to_string(s);
        sec.numpoints = kMaxPoints;
        sec.numelements = kMaxElements;
        for (int k = 0; k < kMaxPoints; ++k) {
            const auto f = static_cast<float>(s * 1000 + k);
            sec.points[k] = {f, -f, f * 0.5f, f / 255.0f, 1.0f - f};
            sec.elements[k] = {static_cast<int16_t>(k), static_cast<int16_t>(s),
                               static_cast<int16_t>(-k)};
        }
    }
    return airfield;
}

Bytes OldBytes() {
    Bytes b(3000);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i * 7);
    return b;
}

void Put(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(out.good()) << path;
}

Bytes Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes Written(const Airfield& airfield) {
    Bytes out;
    EXPECT_FALSE(WriteAirfield(airfield, out));
    return out;
}

// The unprivileged user whom children of a test run by root become.
constexpr uid_t kUser = 65534;

// Hands a path made by the tests to the user a child runs as, when the tests run as root.
void GiveToUser(const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), kUser, kUser), 0) << path;
    }
}

// What `work` returned in a forked child, or why the child gave nothing: "killed by signal
// 14" when it was still waiting after the alarm. With `asuser`, a child of a test run as root
// first becomes the unprivileged user kUser (with the supplementary `groups`), so that the
// permission checks a user meets apply to it, as they do when the tests run as that user; otherwise
// it keeps the tests' own user.
std::string InChild(const std::function<std::string()>& work, bool asuser,
                    const std::vector<gid_t>& groups = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(10);
        std::string text;
        if (asuser && ::geteuid() == 0 &&
            (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kUser) != 0 ||
             ::setuid(kUser) != 0)) {
            text = "cannot become the unprivileged user";
        } else {
            text = work();
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return text;
}

std::string Said(const FileError& e) {
    return e ? *e : "saved";
}

// Makes a socket file at the path, as a server leaves one.
bool MakeSocket(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return made;
}

class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ostrane-model-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // Children that run as the unprivileged user reach what the test gives them.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    }
    void TearDown() override {
        // Folders made read-only by a test are opened again so that they can be removed.
        for (auto& entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all);
        }
        fs::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// The file system refuses unnamed files, as some do: the save takes a named temporary file.
int NoUnnamedFiles(const char*) {
    errno = EOPNOTSUPP;
    return -1;
}

enum class Temporary { Unnamed, Named };
void PrintTo(Temporary t, std::ostream* os) {
    *os << (t == Temporary::Unnamed ? "unnamed" : "named") << " temporary file";
}

class SaveTest : public FileTest, public ::testing::WithParamInterface<Temporary> {
  protected:
    // The system calls of `io`, with unnamed files refused in the named run.
    static SaveIo Io(SaveIo io = {}) {
        if (GetParam() == Temporary::Named) io.openunnamed = NoUnnamedFiles;
        return io;
    }
    static FileError Save(const std::string& path, const Airfield& airfield, SaveIo io = {}) {
        return SaveAirfieldFile(path, airfield, Io(io));
    }
};

INSTANTIATE_TEST_SUITE_P(Temporary, SaveTest,
                         ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const auto& info) {
                             return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

TEST_P(SaveTest, ASavedFileLoadsBackAndNothingElseIsLeft) {
    auto airfield = SmallAirfield();
    const std::string path = Path("field.3dz");
    const FileError e = Save(path, *airfield);
    ASSERT_FALSE(e) << *e;
    EXPECT_EQ(Get(path), Written(*airfield));
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});

    auto back = std::make_unique<Airfield>();
    FillPattern(*back, 9);
    ASSERT_FALSE(LoadAirfieldFile(path, *back));
    EXPECT_EQ(InUseDifference(*back, *airfield), "");
}

TEST_P(SaveTest, ASmallAirfieldOverALongerFileLeavesExactlyItsOwnLength) {
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    auto airfield = std::make_unique<Airfield>();
    ASSERT_FALSE(Save(path, *airfield));
    EXPECT_EQ(Get(path), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST_P(SaveTest, TheReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    const std::string old = Path("old.3dz");
    Put(old, OldBytes());
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    const mode_t mask = ::umask(027);
    const FileError replaced = Save(old, *SmallAirfield());
    ::umask(022);
    const FileError created = Save(Path("new.3dz"), *SmallAirfield());
    ::umask(mask);
    ASSERT_FALSE(replaced);
    ASSERT_FALSE(created);
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(Path("new.3dz").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_P(SaveTest, SavingThroughALinkReplacesTheFileItPointsTo) {
    const std::string real = Path("real.3dz");
    Put(real, OldBytes());
    fs::create_symlink(real, Path("link.3dz"));
    fs::create_symlink(Path("nowhere.3dz"), Path("dangling.3dz"));
    ASSERT_FALSE(Save(Path("link.3dz"), *SmallAirfield()));
    EXPECT_TRUE(fs::is_symlink(Path("link.3dz")));
    EXPECT_EQ(Get(real), Written(*SmallAirfield()));
    // A link to nothing is replaced by the file itself.
    ASSERT_FALSE(Save(Path("dangling.3dz"), *SmallAirfield()));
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
int FsyncFails(int) {
    errno = EIO;
    return -1;
}

TEST_P(SaveTest, AFailedWriteOrFlushLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        SaveIo io;
        const char* message;
    };
    const Case cases[] = {
        {"disk full part-way",
         {.write = WriteAHundredBytesThenFail},
         "Writing the file failed: No space left on device."},
        {"nothing written",
         {.write = WriteNothing},
         "Writing the file failed: No space left on device."},
        {"flush fails", {.fsync = FsyncFails}, "Writing the file failed: Input/output error."},
    };
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileError e = Save(path, *SmallAirfield(), c.io);
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        EXPECT_EQ(Get(path), OldBytes());
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});
    }
}

// Bytes of any kind (the text the command-line tool writes) go through the same replacement.
TEST_P(SaveTest, AnyBytesReplaceAFileAsASaveDoes) {
    const std::string path = Path("out.json");
    Put(path, OldBytes());
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const Bytes text = {'{', '}', '\n'};
    ASSERT_FALSE(SaveFile(path, text, Io()));
    EXPECT_EQ(Get(path), text);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    const Bytes longer(5000, 'x');
    const FileError e = SaveFile(path, longer, Io({.write = WriteAHundredBytesThenFail}));
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, "Writing the file failed: No space left on device.");
    EXPECT_EQ(Get(path), text);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.json"});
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

TEST_P(SaveTest, AnInterruptedOrShortWriteIsContinued) {
    const std::string path = Path("field.3dz");
    g_interrupted = false;
    ASSERT_FALSE(Save(path, *SmallAirfield(), {.write = InterruptedOnce}));
    EXPECT_TRUE(g_interrupted);
    EXPECT_EQ(Get(path), Written(*SmallAirfield()));
}

// What the folder held while the new bytes were being written.
fs::path g_watched;
std::vector<std::string> g_seen;
long WriteAndLook(int fd, const void* data, std::size_t size) {
    g_seen = Entries(g_watched);
    return ::write(fd, data, size);
}

// The temporary file is unnamed while it is written where the file system allows; the named
// one that serves otherwise has a short name that names the saving process, so that the
// longest names can be saved.
TEST_P(SaveTest, TheNewBytesGoToAnUnnamedFileOrOneWithAShortName) {
    const std::string longest = std::string(251, 'n') + ".3dz";  // 255 bytes, the most allowed
    g_watched = dir_;
    for (const std::string& name : {std::string("field.3dz"), longest}) {
        SCOPED_TRACE(name.size());
        for (int save = 0; save < 2; ++save) {  // once new, once over the first
            g_seen.clear();
            const FileError e = Save(Path(name), *SmallAirfield(), {.write = WriteAndLook});
            ASSERT_FALSE(e) << *e;
            std::vector<std::string> before = Entries(dir_);
            if (save == 0) std::erase(before, name);
            std::vector<std::string> extra;
            std::set_difference(g_seen.begin(), g_seen.end(), before.begin(), before.end(),
                                std::back_inserter(extra));
            if (GetParam() == Temporary::Unnamed) {
                EXPECT_EQ(g_seen, before) << "the folder showed a temporary file";
            } else {
                ASSERT_EQ(extra.size(), 1u);
                const std::string own = ".ostrane-" + std::to_string(::getpid()) + "-";
                EXPECT_EQ(extra[0].size(), own.size() + 6) << extra[0];
                EXPECT_EQ(extra[0].rfind(own, 0), 0u) << extra[0];
            }
        }
        EXPECT_EQ(Get(Path(name)), Written(*SmallAirfield()));
    }
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"field.3dz", longest}));
    // One byte more is refused by the file system, with its reason.
    const FileError e = Save(Path(std::string(256, 'n')), *SmallAirfield());
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, "The file cannot be created: File name too long.");
}

long WriteAHundredBytesThenDie(int fd, const void* data, std::size_t size) {
    if (::lseek(fd, 0, SEEK_CUR) >= 100) ::raise(SIGKILL);
    return ::write(fd, data, std::min<std::size_t>(size, 100));
}

// The editor killed in the middle of a save: an unnamed file vanishes with it, and only the
// named temporary file of a file system without unnamed ones stays behind.
TEST_P(SaveTest, ASaveKilledHalfWayLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    const std::string said = InChild(
        [&] { return Said(Save(path, *SmallAirfield(), {.write = WriteAHundredBytesThenDie})); },
        false);
    EXPECT_EQ(said, "killed by signal 9");
    EXPECT_EQ(Get(path), OldBytes());
    std::vector<std::string> left = Entries(dir_);
    std::erase(left, "field.3dz");
    if (GetParam() == Temporary::Unnamed) {
        EXPECT_EQ(left, std::vector<std::string>{});
    } else {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(Get(Path(left[0])).size(), 100u);
        EXPECT_EQ(left[0].rfind(".ostrane-", 0), 0u) << left[0];
        EXPECT_NE(left[0].rfind(".ostrane-" + std::to_string(::getpid()) + "-", 0), 0u)
            << "named for the child that saved, not for the test";
    }
    // The next save into the folder removes what the killed one left, its process being gone.
    ASSERT_FALSE(Save(Path("other.3dz"), *SmallAirfield()));
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"field.3dz", "other.3dz"}));
    EXPECT_EQ(Get(path), OldBytes());
}

// Failures that the system gives whoever runs the tests, root included.
TEST_P(SaveTest, ATargetThatCannotBeMadeIsRefusedWithTheSystemsReason) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = c.target(dir_);
        const auto before = Entries(dir_);
        const FileError e = Save(target, *SmallAirfield());
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        EXPECT_EQ(Entries(dir_), before);
    }
    EXPECT_EQ(Get(Path("plain")), OldBytes());
}

// Anything but a regular file keeps what it is: a save would put an ordinary file in its place.
TEST_P(SaveTest, AFolderPipeDeviceOrSocketIsNotReplaced) {
    struct Case {
        std::string name;
        mode_t type;
        const char* message;
    };
    std::vector<Case> cases;
    ASSERT_TRUE(fs::create_directory(Path("folder")));
    Put(Path("folder/inside"), OldBytes());
    cases.push_back(
        {"folder", S_IFDIR, "The file cannot be replaced: it is a folder, not a regular file."});
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
    cases.push_back(
        {"pipe", S_IFIFO, "The file cannot be replaced: it is a named pipe, not a regular file."});
    fs::create_symlink(Path("pipe"), Path("link to pipe"));
    cases.push_back({"link to pipe", S_IFLNK,
                     "The file cannot be replaced: it is a named pipe, not a regular file."});
    ASSERT_TRUE(MakeSocket(Path("socket")));
    cases.push_back(
        {"socket", S_IFSOCK, "The file cannot be replaced: it is a socket, not a regular file."});
    // A device node needs the privilege to make one; the null device's numbers.
    if (::mknod(Path("device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        cases.push_back({"device", S_IFCHR,
                         "The file cannot be replaced: it is a device, not a regular file."});
    } else {
        std::printf("no device node made here (%s); the other kinds are checked\n",
                    std::strerror(errno));
    }
    const auto before = Entries(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileError e = Save(Path(c.name), *SmallAirfield());
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.message);
        struct stat st {};
        ASSERT_EQ(::lstat(Path(c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(Entries(dir_), before);
    }
    EXPECT_EQ(Get(Path("folder/inside")), OldBytes());
}

// Run by the unprivileged user in a child when the tests run as root, so that the checks that
// the system makes for users apply.
TEST_P(SaveTest, AReadOnlyFolderOrFileKeepsTheOldBytes) {
    ASSERT_TRUE(fs::create_directory(Path("ro")));
    const std::string inro = Path("ro/field.3dz");
    Put(inro, OldBytes());
    GiveToUser(inro);
    GiveToUser(Path("ro"));
    ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
    const std::string rofile = Path("readonly.3dz");
    Put(rofile, OldBytes());
    GiveToUser(rofile);
    ASSERT_EQ(::chmod(rofile.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);  // the user may make files beside readonly.3dz

    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        // The file exists: the folder's protection stops its replacement.
        {inro, "The file cannot be replaced: Permission denied."},
        {Path("ro/new.3dz"), "The file cannot be created: Permission denied."},
        {rofile, "The file cannot be replaced: Permission denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string said =
            InChild([&] { return Said(Save(c.path, *SmallAirfield())); }, true);
        EXPECT_EQ(said, c.message);
    }
    EXPECT_EQ(Get(inro), OldBytes());
    EXPECT_EQ(Get(rofile), OldBytes());
    EXPECT_EQ(Entries(Path("ro")), std::vector<std::string>{"field.3dz"});
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"readonly.3dz", "ro"}));
}

TEST_P(SaveTest, ANameTheFormatCannotHoldWritesNothing) {
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    auto airfield = SmallAirfield();
    airfield->sections[1].texture = "\u4E2D";
    const FileError e = Save(path, *airfield);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e,
              "The texture name of section 2 contains the character U+4E2D, which has no "
              "single-byte code in an airfield file.");
    EXPECT_EQ(Get(path), OldBytes());
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});
}

// ---- What a file carries besides its bytes

// An access control list as the system stores it (system.posix_acl_access): a version, then
// entries of tag, permissions and id, sorted by tag. Here: the owner rw-, user 1234 r--, the
// group r--, the mask r--, others ---, which shows as the mode 0640.
Bytes AccessList() {
    Bytes acl = {2, 0, 0, 0};
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        for (int k = 0; k < 2; ++k)
            acl.push_back(static_cast<uint8_t>(tag >> (8 * k)));
        for (int k = 0; k < 2; ++k)
            acl.push_back(static_cast<uint8_t>(perm >> (8 * k)));
        for (int k = 0; k < 4; ++k)
            acl.push_back(static_cast<uint8_t>(id >> (8 * k)));
    };
    entry(0x01, 6, 0xFFFFFFFF);  // the owner
    entry(0x02, 4, 1234);        // user 1234
    entry(0x04, 4, 0xFFFFFFFF);  // the group
    entry(0x10, 4, 0xFFFFFFFF);  // the mask
    entry(0x20, 0, 0xFFFFFFFF);  // others
    return acl;
}

// An attribute's value, or "none" with the reason.
std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
    if (n < 0) return std::string("none: ") + std::strerror(errno);
    return std::string(value, static_cast<std::size_t>(n));
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The replaced file keeps its extended attributes and its access list, and, saved by root,
// its owner and group.
TEST_P(SaveTest, TheReplacedFileKeepsItsOwnerAttributesAndAccessList) {
    const std::string path = Path("field.3dz");
    Put(path, OldBytes());
    const Bytes acl = AccessList();
    if (::setxattr(path.c_str(), "user.origin", "survey 7", 8, 0) != 0 ||
        ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no extended attributes or access lists here: " << std::strerror(errno);
    }
    GiveToUser(path);
    const struct stat before = StatOf(path);
    ASSERT_EQ(before.st_mode & 07777, 0640u);

    const FileError e = Save(path, *SmallAirfield());
    ASSERT_FALSE(e) << *e;
    EXPECT_EQ(Get(path), Written(*SmallAirfield()));
    const struct stat after = StatOf(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Attribute(path, "user.origin"), "survey 7");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), std::string(acl.begin(), acl.end()));
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"field.3dz"});
}

// Set-ID bits stay only with the owner or group they were set for: a user who saves another's
// file becomes its owner, and the file then runs as no one it was not meant to run as.
TEST_P(SaveTest, SetIdBitsStayOnlyWhereTheOwnerOrGroupStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other owners";
    constexpr gid_t kShared = 100;  // a group the unprivileged user is given
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    struct Case {
        const char* what;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        bool asuser;
        uid_t saved_uid;
        gid_t saved_gid;
        mode_t saved_mode;
    };
    const Case cases[] = {
        {"root keeps a user's owner, group and bits", kUser, kUser, 06755, false, kUser, kUser,
         06755},
        {"a user saving root's file becomes its owner", 0, 0, 06777, true, kUser, kUser, 0777},
        {"a user keeps a group of its own", 0, kShared, 06776, true, kUser, kShared, 02776},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("field" + std::to_string(n++) + ".3dz");
        Put(path, OldBytes());
        ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        const std::string said =
            InChild([&] { return Said(Save(path, *SmallAirfield())); }, c.asuser, {kShared});
        ASSERT_EQ(said, "saved");
        const struct stat st = StatOf(path);
        EXPECT_EQ(st.st_uid, c.saved_uid);
        EXPECT_EQ(st.st_gid, c.saved_gid);
        EXPECT_EQ(st.st_mode & 07777, c.saved_mode) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(Get(path), Written(*SmallAirfield()));
    }
}

// A file with a second name keeps being one file: both names show the new bytes, and nothing
// is left beside them.
TEST_P(SaveTest, AFileWithSeveralLinksIsOverwrittenInPlace) {
    const std::string a = Path("a.3dz"), b = Path("b.3dz");
    Put(a, OldBytes());
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    ASSERT_EQ(::chmod(a.c_str(), 0604), 0);
    const struct stat before = StatOf(a);
    auto airfield = SmallAirfield();
    for (const std::string& through : {a, b}) {
        SCOPED_TRACE(through);
        airfield->sections[0].points[0].x += 1;
        const FileError e = Save(through, *airfield);
        ASSERT_FALSE(e) << *e;
        EXPECT_EQ(Get(a), Written(*airfield));
        EXPECT_EQ(Get(b), Written(*airfield));
        const struct stat after = StatOf(a);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.3dz", "b.3dz"}));
    }
}

// Whether a descriptor is the linked file itself rather than the copy beside it.
bool IsTheLinkedFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink >= 2;
}
long DieInTheLinkedFile(int fd, const void* data, std::size_t size) {
    if (IsTheLinkedFile(fd) && ::lseek(fd, 0, SEEK_CUR) >= 100) ::raise(SIGKILL);
    return ::write(fd, data, std::min<std::size_t>(size, 100));
}
long DieInTheCopy(int fd, const void* data, std::size_t size) {
    if (!IsTheLinkedFile(fd) && ::lseek(fd, 0, SEEK_CUR) >= 100) ::raise(SIGKILL);
    return ::write(fd, data, std::min<std::size_t>(size, 100));
}
bool g_failed_once = false;
long FailOnceInTheLinkedFile(int fd, const void* data, std::size_t size) {
    if (!g_failed_once && IsTheLinkedFile(fd) && ::lseek(fd, 0, SEEK_CUR) >= 100) {
        g_failed_once = true;
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 100));
}

// Cut short while the linked file is overwritten, a save leaves the complete copy of the old
// bytes beside it; cut short while the copy is made, the old file untouched. A failed write
// puts the old bytes back. In every case the two names stay one file.
TEST_P(SaveTest, ASaveOfALinkedFileCutShortLeavesTheOldBytesOrTheirCopy) {
    const std::string a = Path("a.3dz"), b = Path("b.3dz");
    auto reset = [&] {
        fs::remove(a);
        fs::remove(b);
        Put(a, OldBytes());
        ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    };
    auto others = [&] {
        std::vector<std::string> left = Entries(dir_);
        std::erase(left, "a.3dz");
        std::erase(left, "b.3dz");
        return left;
    };

    reset();
    EXPECT_EQ(
        InChild([&] { return Said(Save(a, *SmallAirfield(), {.write = DieInTheLinkedFile})); },
                false),
        "killed by signal 9");
    EXPECT_EQ(StatOf(a).st_ino, StatOf(b).st_ino);
    std::vector<std::string> left = others();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("a.3dz.ostrane-copy-", 0), 0u) << left[0];
    EXPECT_EQ(left[0].size(), std::string("a.3dz.ostrane-copy-").size() + 6);
    EXPECT_EQ(Get(Path(left[0])), OldBytes());
    const Bytes half = Get(a);
    ASSERT_GE(half.size(), 100u);
    EXPECT_TRUE(std::equal(half.begin(), half.begin() + 100, Written(*SmallAirfield()).begin()));
    fs::remove(Path(left[0]));

    reset();
    EXPECT_EQ(
        InChild([&] { return Said(Save(a, *SmallAirfield(), {.write = DieInTheCopy})); }, false),
        "killed by signal 9");
    EXPECT_EQ(Get(a), OldBytes());
    EXPECT_EQ(StatOf(a).st_ino, StatOf(b).st_ino);
    left = others();
    if (GetParam() == Temporary::Unnamed) {
        EXPECT_EQ(left, std::vector<std::string>{});
    } else {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind(".ostrane-", 0), 0u) << left[0];
    }

    reset();
    g_failed_once = false;
    const FileError e = Save(a, *SmallAirfield(), {.write = FailOnceInTheLinkedFile});
    EXPECT_TRUE(g_failed_once);
    EXPECT_EQ(Said(e), "Writing the file failed: No space left on device.");
    EXPECT_EQ(Get(b), OldBytes());
    EXPECT_EQ(StatOf(a).st_ino, StatOf(b).st_ino);
    EXPECT_EQ(others(), std::vector<std::string>{});
}

// ---- What saves cut short leave behind

// A process that has ended, its number not yet given to another.
pid_t GoneProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A save removes, in its own folder, only regular files of the temporary files' pattern whose
// process is gone and whose lock is free, and made by its own user.
TEST_F(FileTest, ASaveRemovesOnlyTheTemporariesOfSavesWhoseProcessIsGone) {
    const std::string gone = std::to_string(GoneProcess());
    const std::string alive = std::to_string(::getppid());
    const std::string removed = ".ostrane-" + gone + "-Ab3dE9";
    std::vector<std::string> kept = {
        ".ostrane-" + alive + "-Ab3dE9",  // the process runs
        ".ostrane-" + gone + "-Ab3dE",    // five random characters, not six
        ".ostrane-" + gone + "-Ab3dE90",  // seven
        ".ostrane-" + gone + "-Ab3d.9",   // not a letter or digit
        ".ostrane-0" + gone + "-Ab3dE9",  // no process number starts with 0
        ".ostrane--Ab3dE9",               // no process number
        "ostrane-" + gone + "-Ab3dE9",    // not hidden
        ".ostrane-" + gone + "-Ab3dE9~",  // something after the pattern
        "field.3dz.ostrane-copy-Ab3dE9",  // a copy of a linked file's old bytes
        ".ostrane-" + gone + "-Linked",   // a second name of it
        ".ostrane-" + gone + "-Folder",   // a folder
        ".ostrane-" + gone + "-SymLnk",   // a link
        ".ostrane-" + gone + "-Locked",   // another machine's save holds its lock
    };
    for (const std::string& name : kept) {
        if (name.ends_with("Folder")) {
            ASSERT_TRUE(fs::create_directory(Path(name)));
        } else if (name.ends_with("SymLnk")) {
            fs::create_symlink(Path("field.3dz"), Path(name));
        } else if (!name.ends_with("Linked")) {
            Put(Path(name), OldBytes());
        }
    }
    ASSERT_EQ(::link(Path(kept[0]).c_str(), Path(kept[9]).c_str()), 0);
    Put(Path(removed), OldBytes());
    if (::geteuid() == 0) {
        kept.push_back(".ostrane-" + gone + "-Others");  // another user's
        Put(Path(kept.back()), OldBytes());
        ASSERT_EQ(::chown(Path(kept.back()).c_str(), kUser, kUser), 0);
    }

    // A child holds the lock of one while the save runs, as a save elsewhere would.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(done[1]);
        const int fd = ::open(Path(kept[12]).c_str(), O_RDONLY);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        ::write(ready[1], &ok, 1);
        char c;
        ::read(done[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    const FileError e = SaveAirfieldFile(Path("field.3dz"), *SmallAirfield());
    ::close(done[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], done[0]})
        ::close(fd);
    ASSERT_FALSE(e) << *e;

    std::vector<std::string> expected = kept;
    expected.push_back("field.3dz");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir_), expected);
    EXPECT_FALSE(fs::exists(Path(removed)));
}

int g_unnamed_error = 0;
int UnnamedFails(const char*) {
    errno = g_unnamed_error;
    return -1;
}

// A file system without unnamed files says so in one of three ways, and the named temporary
// file is taken; any other failure, such as a file system out of inodes, is the system's
// reason, and a file that exists is said to be replaced.
TEST_F(FileTest, AFailureToMakeTheNewFileSaysWhetherItReplacesOne) {
    struct Case {
        int error;
        bool exists;
        const char* said;
    };
    const Case cases[] = {
        {EOPNOTSUPP, true, "saved"},
        {EISDIR, false, "saved"},
        {EINVAL, true, "saved"},
        {ENOSPC, true, "The file cannot be replaced: No space left on device."},
        {ENOSPC, false, "The file cannot be created: No space left on device."},
        {EDQUOT, true, "The file cannot be replaced: Disk quota exceeded."},
        {EROFS, false, "The file cannot be created: Read-only file system."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        const std::string path = Path("field.3dz");
        fs::remove(path);
        if (c.exists) Put(path, OldBytes());
        g_unnamed_error = c.error;
        const FileError e = SaveAirfieldFile(path, *SmallAirfield(), {.openunnamed = UnnamedFails});
        EXPECT_EQ(Said(e), c.said);
        EXPECT_EQ(Get(path), e ? (c.exists ? OldBytes() : Bytes{}) : Written(*SmallAirfield()));
        EXPECT_EQ(Entries(dir_).size(), e && !c.exists ? 0u : 1u);
    }
}

TEST_F(FileTest, ALoadThatFailsLeavesTheAirfieldAsItWas) {
    Put(Path("short.3dz"), Bytes{0x01, 0x00, 0x00, 0x00, 'a'});
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.3dz"), "The file cannot be opened: No such file or directory."},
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

// Each load runs in a child that an alarm ends, so that a load waiting on a pipe fails the
// test instead of holding it.
TEST_F(FileTest, OnlyARegularFileIsLoadedAndAPipeIsNotWaitedOn) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
    fs::create_symlink(Path("pipe"), Path("link to pipe"));
    ASSERT_TRUE(fs::create_directory(Path("folder.3dz")));
    const std::pair<std::string, std::string> cases[] = {
        {Path("pipe"), "The file cannot be opened: it is a named pipe, not a regular file."},
        {Path("link to pipe"),
         "The file cannot be opened: it is a named pipe, not a regular file."},
        {"/dev/zero", "The file cannot be opened: it is a device, not a regular file."},
        {"/dev/null", "The file cannot be opened: it is a device, not a regular file."},
        {Path("folder.3dz"), "The file cannot be opened: it is a folder, not a regular file."},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const std::string said = InChild(
            [&] {
                auto airfield = std::make_unique<Airfield>();
                FillPattern(*airfield, 5);
                auto before = std::make_unique<Airfield>(*airfield);
                const FileError e = LoadAirfieldFile(path, *airfield);
                const std::string changed = AirfieldDifference(*airfield, *before);
                return (e ? *e : "loaded") + (changed.empty() ? "" : " and changed " + changed);
            },
            false);
        EXPECT_EQ(said, message);
    }
}

// A read keeps as many bytes as a load can use and tells the length of the whole file.
TEST_F(FileTest, AReadKeepsWhatALoadCanUseAndTellsTheWholeLength) {
    struct Case {
        std::size_t length, kept;
    };
    const Case cases[] = {{0, 0}, {5, 5}, {449804, 449804}, {449805, 449804}, {1500000, 449804}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes bytes(c.length);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 13 + 1);
        Put(Path("file"), bytes);
        FileHead head;
        const FileError e = ReadRegularFile(Path("file"), head);
        ASSERT_FALSE(e) << *e;
        EXPECT_EQ(head.length, c.length);
        ASSERT_EQ(head.bytes.size(), c.kept);
        EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), bytes.begin()));
    }
}

// A load reads up to the longest valid file and ignores what follows; one byte short is
// refused.
TEST_F(FileTest, TheLongestFileLoadsFromDiskWithOrWithoutBytesAfterIt) {
    auto full = FullAirfield();
    const Bytes file = Written(*full);
    ASSERT_EQ(file.size(), kMaxFileBytes);
    Bytes longer = file;
    longer.resize(file.size() + 100000, 0xFF);
    const Bytes shorter(file.begin(), file.end() - 1);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {"the longest file", file, "loaded"},
        {"with bytes beyond the longest", longer, "loaded"},
        {"one byte short", shorter,
         "The file ends at byte 449803, inside the elements of section 65."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(Path("field.3dz"), c.bytes);
        auto airfield = std::make_unique<Airfield>();
        FillPattern(*airfield, 6);
        auto expected = std::make_unique<Airfield>(*airfield);
        const FileError e = LoadAirfieldFile(Path("field.3dz"), *airfield);
        EXPECT_EQ(e ? *e : "loaded", c.message);
        if (!e) *expected = *full;
        EXPECT_EQ(AirfieldDifference(*airfield, *expected), "");
    }
}

}  // namespace
}  // namespace ostrane
