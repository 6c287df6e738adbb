/*
 * Edits a list of paths taken by value and returns it; WithRecent erases the path's earlier
 * entries before inserting it at the head, so none stands twice.
 */
#include "model/recent_list.h"

#include <algorithm>

namespace ostrane {

std::vector<std::string> WithRecent(std::vector<std::string> list, const std::string& path) {
    if (path.empty()) return list;
    list = WithoutRecent(std::move(list), path);
    list.insert(list.begin(), path);
    if (list.size() > kMaxRecent) list.resize(kMaxRecent);
    return list;
}

std::vector<std::string> WithoutRecent(std::vector<std::string> list, const std::string& path) {
    std::erase(list, path);
    return list;
}

}  // namespace ostrane
