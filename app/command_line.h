// The command line: `ostrane [FILE]`, with --help and --version.
#pragma once

#include <optional>
#include <string>

namespace ostrane {

struct CommandLine {
    // The file to open, as its path's bytes, made absolute as the open dialog gives it.
    std::optional<std::string> file;
    // Set when the program is to end at once with this status: after --help or --version
    // (0), or after a line it cannot take (2), said on stderr.
    std::optional<int> exit_status;
};

// Reads the whole command line before the application object exists, so that --help,
// --version and mistakes are answered without a window system. The window toolkit's own
// options (-platform, -display, -style, ...) are let through for the application to take.
// A name that is not valid UTF-8 is taken as its bytes, as they stand in argv, so that such a
// file can still be opened. The application's name and version must be set before.
CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace ostrane
