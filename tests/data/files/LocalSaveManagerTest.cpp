/*
 * Saves, loads and deletes the stored request list in a real temporary folder and checks the
 * results, the file and the log lines. The fixture points the static data directory at that folder
 * before it constructs the manager, and a log writer gathers each line into a vector. Tests fill
 * the file either through the manager or by copying a prepared fixture over it, then go through
 * the same load call. The data directory and the log writer are shared by the whole process, so
 * both are reset when a test ends.
 */
#include "data/LocalSaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/Dbg.h"
#include "data/nrbf/NrbfFixtures.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/FileSizeLimit.h"
#include "platform/services/LogSink.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;
using Nrbf::StoredRequest;
using Nrbf::StoredRequestList;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Builds the same list for the same arguments, so tests can compare a loaded list with a fresh
// call. Item i has a URI ending in i and a body of one repeated letter: a for item 0, b for item
// 1, and a again for item 26.
StoredRequestList Requests(int count, std::size_t bodySize = 8) {
    StoredRequestList list;
    for (int i = 0; i < count; ++i) {
        list.push_back({"https://api.example.com/update/" + std::to_string(i),
                        Bytes(std::string(bodySize, static_cast<char>('a' + i % 26)))});
    }
    return list;
}

// Points the data directory at a folder for as long as it lives.
struct DataDirectoryAt {
    explicit DataDirectoryAt(const fs::path& root) { Platform::DataDirectory::SetRoot(root); }
    // Goes back to an empty root, not to the one set before, so two of these must not overlap.
    ~DataDirectoryAt() { Platform::DataDirectory::SetRoot({}); }
};

class LocalSaveManagerTest : public testing::Test {
protected:
    LocalSaveManagerTest() {
        // The writer captures this fixture, and the sink is static. The lines are copied into
        // strings because the view is not owned.
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
    }
    // The destructor body runs before the members are destroyed, so no line can reach the vector
    // once it is gone.
    ~LocalSaveManagerTest() override { Platform::LogSink::SetWriter({}); }

    void PlaceFile(const std::string& fixture) {
        // copy_file does not create folders, so the data directory must exist by now. Overwriting
        // lets one test place several fixtures in turn.
        fs::copy_file(NrbfFixtures::PathOf(fixture), path, fs::copy_options::overwrite_existing);
    }

    // Members are built in this order and destroyed in reverse: the folder comes first so that it
    // outlives the directory setting and the manager that depend on it.
    TestTempFolder folder;
    DataDirectoryAt dataDirectory{folder.path() / "data"};  // before the manager reads it
    std::vector<std::string> log;
    LocalSaveManager files;
    const std::string path = (folder.path() / "data").string() + "/requests.dat";
};

TEST_F(LocalSaveManagerTest, TheRequestFileIsTheDataDirectoryFollowedByItsName) {
    EXPECT_EQ(files.PathOf(SaveFileType::Requests), path);
    EXPECT_EQ(files.filePathsDict.at(SaveFileType::Requests), path);
}

TEST_F(LocalSaveManagerTest, LoadingBeforeAnySaveIsNoneAndOnlyLogs) {
    EXPECT_FALSE(files.LoadFromFile<StoredRequestList>(SaveFileType::Requests).has_value());
    EXPECT_EQ(log,
              std::vector<std::string>{"[LocalSaveManager] :: LoadFile :: File does not exist!"});
}

TEST_F(LocalSaveManagerTest, SavesLogCreateThenOverwriteAndTheLastSaveIsWhatLoads) {
    ASSERT_TRUE(files.SaveToFile(SaveFileType::Requests, Requests(5, 300)).ok);
    // Shorter than the first save on purpose: two small requests over five large ones, so
    // leftovers of the old list would show in the comparison below.
    ASSERT_TRUE(files.SaveToFile(SaveFileType::Requests, Requests(2)).ok);
    auto loaded = files.LoadFromFile<StoredRequestList>(SaveFileType::Requests);

    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, Requests(2));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "[LocalSaveManager] :: SaveFile :: Creating new file at " + path,
                       "[LocalSaveManager] :: SaveFile :: File already exists, writing over it. "
                       "Destination is " +
                           path,
                       "[LocalSaveManager] :: LoadFile :: File is existing. Open to read",
                   }));
}

TEST_F(LocalSaveManagerTest, TheFileIsTheSameStreamDotNetWritesForTheList) {
    auto list = NrbfFixtures::Expected("struct_one");
    // The fixture list can hold empty items, hence the extra star that unwraps the first one
    // before it goes into a plain list.
    ASSERT_TRUE(files.SaveToFile(SaveFileType::Requests, StoredRequestList{*(*list)[0]}).ok);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    // Compares raw bytes, which is stricter than loading the file back: a stream that decodes to
    // the same list but is laid out differently fails here.
    EXPECT_EQ(written, NrbfFixtures::Bytes("struct_one.bin"));
}

TEST_F(LocalSaveManagerTest, FilesWrittenByDotNetLoadAndNullItemsAreLeftOut) {
    PlaceFile("struct_three.bin");
    auto three = files.LoadFromFile<StoredRequestList>(SaveFileType::Requests);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->size(), 3u);

    PlaceFile("class_shared_refs.bin");
    auto classForm = files.LoadFromFile<StoredRequestList>(SaveFileType::Requests);
    ASSERT_TRUE(classForm.has_value());
    // Counted after null items have been dropped, so the index below is a position among the kept
    // items and not a slot in the file.
    ASSERT_EQ(classForm->size(), 2u);
    EXPECT_EQ((*classForm)[1].uri, "https://api.example.com/v1/b");
}

TEST_F(LocalSaveManagerTest, AFileCutShortLoadsAsNoneWithTheReasonAndStaysForTheCallerToDelete) {
    PlaceFile("struct_three_truncated.bin");
    EXPECT_FALSE(files.LoadFromFile<StoredRequestList>(SaveFileType::Requests).has_value());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "[LocalSaveManager] :: LoadFile :: File is existing. Open to read");
    // Finding the text at position 0 makes this a prefix check. The decoder's own reason follows
    // the path and is left open, with the full line printed on failure.
    EXPECT_EQ(
        log[1].rfind("<color=#FF0000>[LocalSaveManager] :: LoadFile :: Cannot decode " + path, 0),
        0u)
        << log[1];
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(LocalSaveManagerTest, DeletingTwiceRemovesTheFileOnceAndThenOnlyLogs) {
    ASSERT_TRUE(files.SaveToFile(SaveFileType::Requests, Requests(1)).ok);
    // Drops the line logged by the save, so the comparison below sees the two deletions alone.
    log.clear();
    EXPECT_TRUE(files.DeleteFile(SaveFileType::Requests).ok);
    EXPECT_FALSE(fs::exists(path));
    // Deleting a file that is already gone reports success, so callers need not check for it
    // first.
    EXPECT_TRUE(files.DeleteFile(SaveFileType::Requests).ok);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "[LocalSaveManager] :: DeleteFile :: File existed... aaaand it's gone",
                       "[LocalSaveManager] :: DeleteFile :: File does not exists!",
                   }));
}

TEST_F(LocalSaveManagerTest, ASaveThatFailsOnDiskReportsItAndLeavesThePreviousRequests) {
    ASSERT_TRUE(files.SaveToFile(SaveFileType::Requests, Requests(2)).ok);
    Platform::FileStatus status;
    {
        // The bodies alone take 40 times 1000 bytes, far above 4096, so the write must fail
        // partway. The inner scope ends the limit before the checks that follow.
        FileSizeLimit limit(4096);
        status = files.SaveToFile(SaveFileType::Requests, Requests(40, 1000));
    }
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(log.back(),
              Dbg::Colored("[LocalSaveManager] :: SaveFile :: " + status.error, Dbg::Red));
    // A save that emptied the existing file before writing would leave nothing to load here; the
    // two earlier requests must come back intact.
    EXPECT_EQ(files.LoadFromFile<StoredRequestList>(SaveFileType::Requests), Requests(2));
}

}  // namespace
