/*
 * Checks that replacing a file is all or nothing: afterwards the target holds either exactly the
 * new bytes or what it held before, and no temporary file stays beside it. Each test works in a
 * temporary folder of its own, prepares a target, calls AtomicFile and then looks at the disk
 * through the small helpers below. Failures are real ones from the file system, brought about by a
 * lowered file size limit, a folder in the target's place or a missing parent. The last test
 * covers temporaries that an ended process left behind.
 */
#include "platform/services/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/services/FileSizeLimit.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;
using Platform::AtomicFile;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Reads through the standard stream and not through ReadAll, so a write is not judged by the class
// under test. A file that cannot be opened reads as "".
std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int LeftoverTemporaries(const fs::path& target) {
    int count = 0;
    const std::string prefix = AtomicFile::TemporaryPrefix(target);
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
        // The prefix includes the folder, so whole paths are compared. rfind with position 0
        // matches only at the start of the path.
        count += entry.path().string().rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(AtomicFile, ReplaceCreatesThenOverwritesWithExactlyTheNewBytes) {
    TestTempFolder folder;
    const fs::path target = folder.path() / "requests.dat";
    // The longer text goes first: writing "short" over it in place would leave the old tail
    // behind.
    ASSERT_TRUE(AtomicFile::Replace(target, Bytes("a much longer first version")).ok);
    ASSERT_TRUE(AtomicFile::Replace(target, Bytes("short")).ok);
    EXPECT_EQ(Content(target), "short");
    EXPECT_EQ(LeftoverTemporaries(target), 0);

    auto read = AtomicFile::ReadAll(target);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Bytes("short"));
}

struct FailureCase {
    const char* name;
    std::function<void(const fs::path& target)> arrange;  // makes the next Replace fail
    std::size_t payload;
};

TEST(AtomicFile, AReplaceWithAModeHasExactlyThoseBitsWhateverTheUmaskAndTheOldFile) {
    // 0600 must come out in both cases. With nothing masked, bits for group and others would stay
    // if the mode were not applied. With 0277, creating the file as 0600 gives only 0400, so the
    // mode has to be set again after creation.
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const struct {
        const char* name;
        mode_t umask;
    } cases[] = {
        {"nothing masked", 0},
        {"the owner's write bit masked", 0277},
    };
    for (const auto& c : cases) {
        TestTempFolder folder;
        const fs::path target = folder.path() / "account_secrets.json";
        ASSERT_TRUE(AtomicFile::Replace(target, Bytes("old, readable by all")).ok) << c.name;
        // The old file is 0644, which shows whether its bits are carried over to the new one.
        fs::permissions(target, ownerOnly | fs::perms::group_read | fs::perms::others_read);

        // The umask belongs to the whole process. It is put back straight after the call, before
        // any assertion can leave the test and pass the mask on to later ones.
        const mode_t previous = ::umask(c.umask);
        const Platform::FileStatus status = AtomicFile::Replace(target, Bytes("new"), ownerOnly);
        ::umask(previous);

        ASSERT_TRUE(status.ok) << c.name << ": " << status.error;
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, ownerOnly) << c.name;
        EXPECT_EQ(Content(target), "new") << c.name;
        EXPECT_EQ(LeftoverTemporaries(target), 0) << c.name;
    }
}

TEST(AtomicFile, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
    // In the first case 100000 bytes exceed the limit of 1000. In the second, 10 bytes fit, so the
    // failure comes from the folder, which a file cannot be renamed over; "keep" proves that its
    // contents survive.
    const FailureCase cases[] = {
        {"the write runs out of space", [](const fs::path&) {}, 100000},
        {"the target became a folder",
         [](const fs::path& target) {
             fs::remove(target);
             fs::create_directory(target);
             std::ofstream(target / "keep") << "x";
         },
         10},
    };
    for (const auto& test : cases) {
        TestTempFolder folder;
        const fs::path target = folder.path() / "requests.dat";
        ASSERT_TRUE(AtomicFile::Replace(target, Bytes("old content")).ok);
        test.arrange(target);
        // Taken after `arrange`, which may turn the target into a folder, and before Replace, so
        // it describes what must still be there afterwards.
        const bool wasFile = fs::is_regular_file(target);

        // Declared outside the block so that the limit is lifted before the checks, which may
        // themselves write output.
        Platform::FileStatus status;
        {
            FileSizeLimit limit(1000);  // only the large payload exceeds it
            status = AtomicFile::Replace(target, std::vector<std::uint8_t>(test.payload, 'n'));
        }

        EXPECT_FALSE(status.ok) << test.name;
        EXPECT_NE(status.error.find(target.string()), std::string::npos) << status.error;
        EXPECT_EQ(LeftoverTemporaries(target), 0) << test.name;
        if (wasFile) {
            EXPECT_EQ(Content(target), "old content") << test.name;
        } else {
            EXPECT_EQ(Content(target / "keep"), "x") << test.name;
        }
    }
}

TEST(AtomicFile, ReplaceInAMissingFolderFailsWithAReason) {
    TestTempFolder folder;
    // Replace does not create the parent folder; the system's reason must reach the caller.
    auto status = AtomicFile::Replace(folder.path() / "absent" / "f", Bytes("x"));
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.error.find("No such file or directory"), std::string::npos) << status.error;
}

TEST(AtomicFile, ReadAllOfAMissingFileOrAFolderIsNoneWithAReason) {
    TestTempFolder folder;
    // A folder can exist and still have no content to read, so it must give none, not an empty
    // result.
    for (const fs::path& path : {folder.path() / "missing", folder.path()}) {
        std::string error;
        EXPECT_FALSE(AtomicFile::ReadAll(path, &error).has_value()) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

}  // namespace

namespace {

TEST(AtomicFile, LeftoversOfDeadWritersAreRemovedAndOthersKept) {
    TestTempFolder folder;
    const fs::path target = folder.path() / "requests.dat";
    const std::string prefix = AtomicFile::TemporaryPrefix(target);
    const std::string dead = prefix + "999999999.0";  // above any pid_max
    // The name ends in process id and number. This id is alive, so the file may still be in use
    // and has to stay.
    const std::string ours = prefix + std::to_string(::getpid()) + ".7";
    // The ending is no process id, so nothing shows that a writer made it.
    const std::string foreign = prefix + "manual-copy";
    for (const auto& name : {dead, ours, foreign}) {
        std::ofstream(name) << "partial";
    }
    std::ofstream(target) << "complete";

    EXPECT_EQ(AtomicFile::RemoveLeftovers(target), 1);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_EQ(Content(target), "complete");
}

}  // namespace
