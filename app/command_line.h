// The command line: `ostrane [FILE]`, with --help and --version.
#pragma once

#include <optional>
#include <string>

class QApplication;

namespace ostrane {

struct CommandLine {
    // The file to open, as its path's bytes, made absolute as the open dialog gives it.
    std::optional<std::string> file;
    // Set when the program is to end at once with this status: after --help or --version
    // (0), or after a line it cannot take (2), said on stderr.
    std::optional<int> exit_status;
};

// Reads the arguments that remain once the application has taken its own (argc and argv as
// the application left them). A name that is not valid UTF-8 is taken as its bytes, as they
// stand in argv, so that such a file can still be opened.
CommandLine ReadCommandLine(const QApplication& app, int argc, char** argv);

}  // namespace ostrane
