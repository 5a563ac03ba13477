// A fresh folder under the system's temporary directory for one test, removed with its content
// when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TestTempFolder {
public:
    TestTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "encore-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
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
