// The commands of ostrane-3dz, callable without a process so that tests can reach them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ostrane::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a file refused, or an output that cannot be written
inline constexpr int kExitUsage = 2;

// Runs the program with the arguments that follow its name. `in` stands for a file named "-";
// results go to `out` unless an output file is named, messages and warnings to `err` (check
// reports on `out`, as its report is its result). `outterminal` says that `out` is a terminal,
// which is given no binary file.
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool outterminal = false);

}  // namespace ostrane::cli
