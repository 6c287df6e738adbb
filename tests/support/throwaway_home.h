// Folders of a test's own for everything the editor keeps between runs (its settings, recent
// files and recovery copies, and Qt's own), so that no test reads or writes the user's real
// ones. The whole run makes one before the application exists; a test may make another for
// itself, and the folders before it come back when it goes.
#pragma once

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace ostrane::test {

class ThrowawayHome {
  public:
    static constexpr std::array<const char*, 4> kVariables = {"XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                              "XDG_CACHE_HOME", "XDG_STATE_HOME"};

    ThrowawayHome() {
        std::string name =
            (std::filesystem::temp_directory_path() / "ostrane-home-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();  // never fall back on the real folders
        root_ = name;
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (const char* was = ::getenv(kVariables[i])) before_[i] = was;
            ::setenv(kVariables[i], Folder(kVariables[i]).c_str(), 1);
        }
    }
    ~ThrowawayHome() {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (before_[i]) {
                ::setenv(kVariables[i], before_[i]->c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ThrowawayHome(const ThrowawayHome&) = delete;
    ThrowawayHome& operator=(const ThrowawayHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The folder that stands for one of kVariables, e.g. "XDG_DATA_HOME"; made on the way.
    std::filesystem::path Folder(const char* variable) const {
        const std::filesystem::path folder = root_ / variable;
        std::filesystem::create_directories(folder);
        return folder;
    }

  private:
    std::filesystem::path root_;
    std::array<std::optional<std::string>, kVariables.size()> before_;
};

}  // namespace ostrane::test
