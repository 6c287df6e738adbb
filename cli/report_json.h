// What check and info tell of a file, as one line of JSON for scripts: see the README's
// "check --json and info --json" for the members.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/findings.h"
#include "model/airfield.h"

namespace ostrane::cli {

struct FileReport {
    std::string file;                    // as the user named it, <stdin> for standard input
    std::optional<std::string> failure;  // why the file could not be opened or read
    std::optional<std::string> refusal;  // why the reader refused what was read
    const Airfield* airfield = nullptr;  // the airfield read, when it was valid
    std::vector<Finding> findings;
};

// One JSON object on one line, ending in a newline.
std::string ReportJson(const FileReport& report);

}  // namespace ostrane::cli
