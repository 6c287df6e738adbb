// The list of files recently loaded or saved: newest first, each file once, at most
// kMaxRecent of them. Files are their paths' bytes, compared exactly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ostrane {

inline constexpr std::size_t kMaxRecent = 10;

// The list with the file at its head: an earlier entry of the same file moves up rather than
// standing twice, and the oldest entries beyond kMaxRecent drop off. An empty path changes
// nothing.
std::vector<std::string> WithRecent(std::vector<std::string> list, const std::string& path);

// The list without the file.
std::vector<std::string> WithoutRecent(std::vector<std::string> list, const std::string& path);

}  // namespace ostrane
