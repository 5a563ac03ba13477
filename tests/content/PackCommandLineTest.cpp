// The packer's command line: each command's exit code and what it says, over the small authored
// folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/services/TestTempFolder.h"

namespace fs = std::filesystem;

namespace {

// The status of -1 stands for a run that did not start or did not exit normally; it equals none of
// the codes the test expects.
struct Ran {
    int status = -1;
    std::string output;
};

// Runs the command through the shell, so callers must quote paths themselves. With 2>&1 the error
// stream joins the same pipe, and the test can look for usage and error texts in one string.
Ran RunPacker(const std::string& arguments) {
    Ran ran;
    std::FILE* pipe =
        ::popen((std::string(ENCORE_PACK_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return ran;
    }
    char buffer[4096];
    // The buffer is not null-terminated, so only the n bytes just read are appended; a read of 0
    // ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        ran.output.append(buffer, n);
    }
    // pclose waits for the process and returns a wait status, not the exit code, which has to be
    // taken out with the macros below.
    const int raw = ::pclose(pipe);
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return ran;
}

TEST(PackCommandLineTest, EachCommandExitsAsDocumentedAndSaysWhatItDid) {
    TestTempFolder folder{"encore-pack-cli"};
    const fs::path source = folder.path() / "src";
    fs::copy(fs::path(ENCORE_TEST_FIXTURES) / "content/small", source, fs::copy_options::recursive);
    const std::string src = "'" + source.string() + "'";
    const std::string out = "'" + (folder.path() / "out").string() + "'";
    // A line without an id, which check refuses until tag has run. The temporary stream closes at
    // the end of the statement, so the file is complete before the packer reads it.
    std::ofstream(source / "bundles/episode 1/builds/Extra.story") << "end MainMenu\n";
    // The order matters, since all cases share one folder: check fails with 1, tag adds the id,
    // check and the pack then pass, and untag takes the id off so that the last pack fails again.
    // Wrong usage exits with 2, refused content with 1.
    const struct {
        std::string arguments;
        int status;
        const char* said;
    } cases[] = {
        {"--help", 0, "encore-pack check SRC [OUT]"},
        {"", 2, "usage: encore-pack SRC OUT"},
        {"--pack " + src, 2, "usage:"},
        {"check " + src, 1, "Extra.story:1:1: error: this line has no id yet"},
        {"tag " + src, 0, "1 line(s) tagged in 1 file(s)"},
        {"check " + src, 0, "packs"},
        {src + " " + out, 0, "bundles"},
        {"untag '" + (source / "bundles/episode 1/builds/Extra.story").string() + "'", 0,
         "1 id(s) taken off in 1 file(s)"},
        {src + " " + out, 1, "nothing was packed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ran ran = RunPacker(c.arguments);
        EXPECT_EQ(ran.status, c.status) << ran.output;
        EXPECT_NE(ran.output.find(c.said), std::string::npos) << ran.output;
    }
}

}  // namespace
