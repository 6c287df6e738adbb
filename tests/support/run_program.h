// Runs a built program (ostrane-3dz, the editor) as a user would: its own process, a working
// folder, a standard input from a file, and its exit status and both outputs captured.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrane::test {

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `input` names the file that becomes standard input, empty for /dev/null; `output` the one
// that becomes standard output, empty for a file whose text is returned.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder,
                                const std::filesystem::path& input = {},
                                const std::filesystem::path& output = {}) {
    const std::filesystem::path out = output.empty() ? folder / ".program.out" : output;
    const std::filesystem::path err = folder / ".program.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto redirect = [](const char* path, int flags, int fd) {
            const int opened = ::open(path, flags, 0644);
            if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(127);
            ::close(opened);
        };
        redirect(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
        redirect(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 1);
        redirect(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramResult result;
    int wstatus = 0;
    if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    }
    result.err = ReadWhole(err);
    std::filesystem::remove(err);
    if (output.empty()) {
        result.out = ReadWhole(out);
        std::filesystem::remove(out);
    }
    return result;
}

// A fresh, empty folder for one test, removed when it ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ostrane-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace ostrane::test
