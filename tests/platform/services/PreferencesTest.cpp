/*
 * Exercises the preference store, checking persistence by writing through one Preferences object
 * and reading through another built on the same path. Values live in memory until Save writes them
 * and reports through ok; construction reads the file, where damage to the whole sets it aside and
 * damage to one entry skips that entry. Each test works in its own temporary folder. The shared
 * store test also redirects the process-wide data root, so it has to put that back before its
 * folder goes.
 */
#include "platform/services/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/services/DataDirectory.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;
using Platform::Preferences;

class PreferencesTest : public testing::Test {
protected:
    TestTempFolder folder;
    // Built from folder, so it has to stay declared after it: members are initialised in
    // declaration order.
    fs::path file = folder.path() / "preferences.json";
};

TEST_F(PreferencesTest, SavedValuesOfEveryKindSurviveAReload) {
    const float inf = std::numeric_limits<float>::infinity();
    {
        Preferences prefs(file);
        prefs.SetInt("notifOn", 0);
        // The smallest int is written as a subtraction because 2147483648 alone does not fit an
        // int, and the minus sign is applied only after the literal has its type.
        prefs.SetInt("big", -2147483647 - 1);
        prefs.SetFloat("audMusVal", 0.1f);
        // JSON has no number for infinity or NaN, so these three values survive only if the store
        // gives them a form of its own.
        prefs.SetFloat("up", inf);
        prefs.SetFloat("down", -inf);
        prefs.SetFloat("nan", std::nanf(""));
        prefs.SetString("GPGUserID", "g\xC3\xBCser \"42\"");
        prefs.SetString("empty", "");
        ASSERT_TRUE(prefs.Save().ok);
    }
    Preferences reloaded(file);
    EXPECT_EQ(reloaded.GetInt("notifOn", 1), 0);
    EXPECT_EQ(reloaded.GetInt("big"), -2147483647 - 1);
    EXPECT_EQ(reloaded.GetFloat("audMusVal"), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("up"), inf);
    EXPECT_EQ(reloaded.GetFloat("down"), -inf);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(reloaded.GetFloat("nan")));
    EXPECT_EQ(reloaded.GetString("GPGUserID"), "g\xC3\xBCser \"42\"");
    // A stored empty string is not the same as an absent key: the key exists and the default is
    // not used.
    EXPECT_TRUE(reloaded.HasKey("empty"));
    EXPECT_EQ(reloaded.GetString("empty", "default"), "");
}

TEST_F(PreferencesTest, AbsentKeysAndKeysOfAnotherKindGiveTheDefault) {
    Preferences prefs(file);
    prefs.SetString("text", "1");
    EXPECT_FALSE(prefs.HasKey("never"));
    EXPECT_EQ(prefs.GetInt("never"), 0);
    EXPECT_EQ(prefs.GetFloat("never"), 0.0f);
    EXPECT_EQ(prefs.GetString("never"), "");
    EXPECT_EQ(prefs.GetInt("never", 7), 7);
    // The text "1" is not converted: a key of another kind counts as absent, so the answer is 5
    // and not 1.
    EXPECT_EQ(prefs.GetInt("text", 5), 5);
    EXPECT_EQ(prefs.GetFloat("text", 2.5f), 2.5f);
}

TEST_F(PreferencesTest, OnlySavedChangesAndDeletionsReachTheFile) {
    {
        Preferences prefs(file);
        prefs.SetInt("kept", 1);
        prefs.SetInt("deleted", 2);
        ASSERT_TRUE(prefs.Save().ok);
        prefs.DeleteKey("deleted");
        ASSERT_TRUE(prefs.Save().ok);
        // Set after the last Save and never written, since destroying the store does not save.
        prefs.SetInt("unsaved", 3);
    }
    Preferences reloaded(file);
    EXPECT_EQ(reloaded.GetInt("kept"), 1);
    EXPECT_FALSE(reloaded.HasKey("deleted"));
    EXPECT_FALSE(reloaded.HasKey("unsaved"));

    reloaded.DeleteAll();
    ASSERT_TRUE(reloaded.Save().ok);
    EXPECT_FALSE(Preferences(file).HasKey("kept"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::ofstream(file) << "{ not json";
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("anything"));
    prefs.SetInt("fresh", 1);
    ASSERT_TRUE(prefs.Save().ok);

    std::ifstream aside(file.string() + ".unreadable");
    std::string content((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "{ not json");
    EXPECT_EQ(Preferences(file).GetInt("fresh"), 1);
}

TEST_F(PreferencesTest, MalformedEntriesAreSkippedAndTheRestIsRead) {
    // "odd" is not an object at all, while "mixed" names a valid kind but holds a value of the
    // wrong type; each fails at a different step of reading.
    std::ofstream(file) << R"({"good": {"int": 4}, "odd": [1], "mixed": {"int": "x"},
                               "f": {"float": 1.5}, "s": {"string": "v"}})";
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("good"), 4);
    EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
    EXPECT_EQ(prefs.GetString("s"), "v");
    EXPECT_FALSE(prefs.HasKey("odd"));
    EXPECT_FALSE(prefs.HasKey("mixed"));
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    // A plain file occupies the folder's path, so nothing can be created beneath it and Save has
    // to fail. Once it is removed, the same object must create the folder and write the value it
    // still holds.
    const fs::path blocked = folder.path() / "blocked";
    std::ofstream(blocked) << "a file where the folder should be";
    Preferences prefs(blocked / "preferences.json");
    prefs.SetInt("StarterPack", 1);
    EXPECT_FALSE(prefs.Save().ok);

    fs::remove(blocked);
    ASSERT_TRUE(prefs.Save().ok);
    EXPECT_EQ(Preferences(blocked / "preferences.json").GetInt("StarterPack"), 1);
}

TEST_F(PreferencesTest, TheSharedStoreLivesInTheDataDirectory) {
    Platform::DataDirectory::SetRoot(folder.path());
    Preferences::ResetShared();
    Preferences::Shared().SetString("DateInitialized", "2026-01-02 03:04:05");
    ASSERT_TRUE(Preferences::Shared().Save().ok);
    // Dropping the shared object forces the next Shared() to read from disk, so the value below
    // cannot come from memory.
    Preferences::ResetShared();

    EXPECT_EQ(Preferences::Shared().GetString("DateInitialized"), "2026-01-02 03:04:05");
    EXPECT_EQ(Preferences::Shared().File(), folder.path() / "preferences.json");

    // The store goes before the root is put back, so that no later test meets one still tied to
    // this folder.
    Preferences::ResetShared();
    Platform::DataDirectory::SetRoot({});
}

}  // namespace
