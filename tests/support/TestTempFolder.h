// A fresh folder under the system's temporary directory ($TMPDIR, else /tmp) for one test or
// fixture, removed with all its content when the owner goes away, so that a test run leaves
// nothing behind. Whatever a test makes on disk (data directories, databases, caches, logs,
// sockets, a child process's files) belongs inside one of these.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class TestTempFolder {
public:
    // `prefix` only names the folder, so that a leftover from a crashed run says who made it.
    explicit TestTempFolder(std::string_view prefix = "encore-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // Going on without it would scatter the test's files in the working directory.
            throw std::system_error(errno, std::generic_category(),
                                    "cannot make a temporary folder " + pattern);
        }
        _path = pattern;
    }
    ~TestTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TestTempFolder(const TestTempFolder&) = delete;
    TestTempFolder& operator=(const TestTempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};
