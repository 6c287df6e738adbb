// ostrane-3dz: checks, inspects, converts and exports airfield files from the command line.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
    // A reader that goes away (| head) makes a write fail, which the commands report with
    // status 1, instead of ending the program by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ostrane::cli::RunCommandLine(args, std::cin, std::cout, std::cerr,
                                        ::isatty(STDOUT_FILENO) == 1);
}
