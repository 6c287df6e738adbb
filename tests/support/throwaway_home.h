// Folders of a test run's own for everything the editor keeps between runs (its settings,
// recent files and recovery copies, and Qt's own), so that no test reads or writes the user's
// real ones. Made before the application and removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ostrane::test {

class ThrowawayHome {
  public:
    ThrowawayHome() {
        std::string name =
            (std::filesystem::temp_directory_path() / "ostrane-home-XXXXXX").string();
        if (!::mkdtemp(name.data())) return;
        root_ = name;
        for (const char* var :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const std::filesystem::path folder = root_ / var;
            std::filesystem::create_directories(folder);
            ::setenv(var, folder.c_str(), 1);
        }
    }
    ~ThrowawayHome() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    ThrowawayHome(const ThrowawayHome&) = delete;
    ThrowawayHome& operator=(const ThrowawayHome&) = delete;

    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

}  // namespace ostrane::test
