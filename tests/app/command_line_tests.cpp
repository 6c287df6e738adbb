// The editor's command line as a user meets it on a machine without a display (a terminal over
// ssh, a build machine): --help, --version and mistakes are answered, and no window system is
// needed for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace ostrane {
namespace {

using test::RunProgram;
using test::ScratchFolder;

const std::string kEditor = OSTRANE_EDITOR;

class CommandLine : public ::testing::Test {
  protected:
    // Nothing tells the toolkit where a window system is: had the editor reached for one, it
    // would end with the toolkit's own failure instead of the answer.
    static void SetUpTestSuite() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(name);
        }
    }
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ASSERT_EQ(std::getenv(name), nullptr) << name;
        }
    }
    ScratchFolder folder;
};

const std::string kUsage = "Usage: " + kEditor + " [options] [FILE]\n";
const std::string kTryHelp = "Try 'ostrane --help' for more information.\n";

struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole of stdout, or its beginning where `out_starts` is set
    bool out_starts;
    std::string err;  // the whole of stderr
};

TEST_F(CommandLine, AnswersHelpVersionAndMistakesWithoutAWindowSystem) {
    const std::vector<Case> cases = {
        {{"--help"}, 0, kUsage, true, ""},
        {{"-h"}, 0, kUsage, true, ""},
        {{"-?"}, 0, kUsage, true, ""},
        {{"--help-all"}, 0, kUsage, true, ""},
        {{"--version"}, 0, "Ostrane 1.0\n", false, ""},
        {{"-v"}, 0, "Ostrane 1.0\n", false, ""},
        // The toolkit's own options, with their values, pass to the toolkit.
        {{"-platform", "offscreen", "--version"}, 0, "Ostrane 1.0\n", false, ""},
        {{"-style=Fusion", "-reverse", "--help"}, 0, kUsage, true, ""},
        {{"--bogus"}, 2, "", false, "ostrane: Unknown option 'bogus'.\n" + kTryHelp},
        {{"-x", "runway.3dz"}, 2, "", false, "ostrane: Unknown option 'x'.\n" + kTryHelp},
        {{"--version=2"},
         2,
         "",
         false,
         "ostrane: Unexpected value after '--version'.\n" + kTryHelp},
        {{"-platform"}, 2, "", false, "ostrane: Missing value after '-platform'.\n" + kTryHelp},
        {{"a.3dz", "b.3dz"},
         2,
         "",
         false,
         "ostrane: Only one file can be opened at a time.\n" + kTryHelp},
        {{"-platform", "offscreen", "a.3dz", "--", "-b.3dz"},
         2,
         "",
         false,
         "ostrane: Only one file can be opened at a time.\n" + kTryHelp},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        SCOPED_TRACE("ostrane" + line);
        const auto result = RunProgram(kEditor, c.args, folder.path());
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.out_starts) {
            EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
        } else {
            EXPECT_EQ(result.out, c.out);
        }
        EXPECT_EQ(result.err, c.err);
    }
}

// The help names every option of the editor; the toolkit's only with --help-all.
TEST_F(CommandLine, TheHelpListsTheOptionsAndTheFile) {
    const std::string help = RunProgram(kEditor, {"--help"}, folder.path()).out;
    const std::string all = RunProgram(kEditor, {"--help-all"}, folder.path()).out;
    for (const char* wanted : {"-h, --help", "--help-all", "-v, --version", "FILE"}) {
        EXPECT_NE(help.find(wanted), std::string::npos) << wanted;
        EXPECT_NE(all.find(wanted), std::string::npos) << wanted;
    }
    for (const char* toolkit : {"--platform <", "--display <", "--style <"}) {
        EXPECT_EQ(help.find(toolkit), std::string::npos) << toolkit;
        EXPECT_NE(all.find(toolkit), std::string::npos) << toolkit;
    }
}

}  // namespace
}  // namespace ostrane
