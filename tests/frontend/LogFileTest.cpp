// The log file of the data directory: lines reach it, even after the folder was removed while the
// game ran.
#include "frontend/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/LogSink.h"
#include "support/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Opens the file afresh by path on each call. A missing file gives an empty string, so the
// comparison fails instead of throwing.
std::string Content(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogFile, LinesWrittenAfterTheDataDirectoryWentReachANewFileThere) {
    const struct {
        const char* name;
        void (*remove)(const fs::path& data);
    } cases[] = {
        {"the folder removed", [](const fs::path& d) { fs::remove_all(d); }},
        {"the file removed", [](const fs::path& d) { fs::remove(d / "encore.log"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestTempFolder temp{"encore-logfile"};
        const fs::path data = temp.path() / "data";
        const fs::path file = data / Frontend::LogFile::kFileName;
        // Declared after temp, so it is destroyed before the folder is. Write takes no reference
        // to it, yet its lines must land in this object's file.
        Frontend::LogFile log(data, false);
        ASSERT_EQ(log.error(), "");
        Platform::LogSink::Write("before");
        ASSERT_EQ(Content(file), "before\n");
        c.remove(data);
        Platform::LogSink::Write("after");
        // Exact equality: the file found at the path now must hold the second line once, without
        // "before" carried over.
        EXPECT_EQ(Content(file), "after\n");
    }
}

}  // namespace
