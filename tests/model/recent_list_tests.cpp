// The recent files list: newest first, each file once, at most ten, and entries removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/recent_list.h"

namespace ostrane {
namespace {

using List = std::vector<std::string>;

TEST(RecentList, AddsNewestFirstMovesARepeatUpAndKeepsTen) {
    struct Case {
        const char* what;
        List before;
        std::string path;
        List after;
    };
    // Full and newest first: "/a" is the oldest, the one an eleventh file pushes out and the one
    // the repeat below brings back to the front.
    const List ten = {"/j", "/i", "/h", "/g", "/f", "/e", "/d", "/c", "/b", "/a"};
    // Paths count as the same file only when their bytes are equal, with no folding of case and no
    // decoding. An empty path gives the list back unchanged.
    const Case cases[] = {
        {"to an empty list", {}, "/a", {"/a"}},
        {"a new file goes first", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
        {"a repeat moves up, once", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
        {"the newest again changes nothing", {"/a", "/b"}, "/a", {"/a", "/b"}},
        {"the eleventh drops the oldest",
         ten,
         "/k",
         {"/k", "/j", "/i", "/h", "/g", "/f", "/e", "/d", "/c", "/b"}},
        {"a repeat in a full list drops nothing",
         ten,
         "/a",
         {"/a", "/j", "/i", "/h", "/g", "/f", "/e", "/d", "/c", "/b"}},
        {"names differing in case are two files", {"/A.3dz"}, "/a.3dz", {"/a.3dz", "/A.3dz"}},
        {"bytes that are no UTF-8 are a name", {"/a"}, "/\xE9t\xE9.3dz", {"/\xE9t\xE9.3dz", "/a"}},
        {"an empty path is no file", {"/a"}, "", {"/a"}},
    };
    for (const Case& c : cases) {
        // The list before is const, so the new list can only come from the return value.
        EXPECT_EQ(WithRecent(c.before, c.path), c.after) << c.what;
    }
}

TEST(RecentList, RemovesOnlyTheFileNamed) {
    EXPECT_EQ(WithoutRecent({"/a", "/b", "/c"}, "/b"), (List{"/a", "/c"}));
    EXPECT_EQ(WithoutRecent({"/a", "/b"}, "/x"), (List{"/a", "/b"}));
    EXPECT_EQ(WithoutRecent({"/a"}, "/a"), List{});
    // The whole path has to match: "/a" is also the start of "/a/b", which stays.
    EXPECT_EQ(WithoutRecent({"/a/b", "/a"}, "/a"), List{"/a/b"});
}

}  // namespace
}  // namespace ostrane
