/*
 * Checks how stored preferences are turned into flags, audio settings and a first launch time, and
 * what the answers are when nothing is stored. Each test has its own preferences file in a
 * temporary folder. Some tests read through the object they wrote to; those about saving open a
 * second Preferences on the same file, so they see just what reached the disk.
 */
#include "data/PreferenceKeys.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/services/TestTempFolder.h"

namespace {

using Platform::Preferences;

class PreferenceKeysTest : public testing::Test {
protected:
    // The order matters: the file path is built from the folder, and the preferences are opened on
    // that path.
    TestTempFolder folder;
    std::filesystem::path file = folder.path() / "preferences.json";
    Preferences prefs{file};
};

TEST_F(PreferenceKeysTest, NeverWrittenKeysHaveTheirDocumentedMeaning) {
    EXPECT_FALSE(PreferenceKeys::IsFirstLaunchRecorded(prefs));
    EXPECT_FALSE(PreferenceKeys::FirstLaunch(prefs).has_value());
    EXPECT_FALSE(PreferenceKeys::StarterPackBought(prefs));
    EXPECT_TRUE(PreferenceKeys::NotificationsOn(prefs));
    // These values apply while no audio key is stored; the last one, 20, is not what a missing
    // number reads as by itself.
    EXPECT_EQ(PreferenceKeys::Audio(prefs),
              (PreferenceKeys::AudioSettings{true, true, 0.0f, 20.0f}));
    EXPECT_EQ(prefs.GetString(PreferenceKeys::GPGAccCreated), "");
    EXPECT_FALSE(PreferenceKeys::HasGamesServiceAccount(prefs));
    EXPECT_FALSE(PreferenceKeys::SocialSignInTried(prefs));
    EXPECT_FALSE(PreferenceKeys::AppleSignedIn(prefs));
    auto development = PreferenceKeys::DevelopmentMode(prefs);
    EXPECT_FALSE(development.localContent);
    EXPECT_FALSE(development.startAtBuild);
}

TEST_F(PreferenceKeysTest, StoredFlagsAreReadByTheirOwnRules) {
    prefs.SetInt(PreferenceKeys::notifOn, 0);
    prefs.SetInt(PreferenceKeys::StarterPack, 1);
    // This flag is text, so "0" is present and not empty yet must still read as no account.
    // Testing for mere presence would give the wrong answer.
    prefs.SetString(PreferenceKeys::GPGAccCreated, "0");
    prefs.SetInt(PreferenceKeys::LDebug, 1);
    prefs.SetInt(PreferenceKeys::LDebugENum, 3);
    prefs.SetString(PreferenceKeys::LDebugCRBuild, "e1_build2");
    EXPECT_FALSE(PreferenceKeys::NotificationsOn(prefs));
    EXPECT_TRUE(PreferenceKeys::StarterPackBought(prefs));
    EXPECT_FALSE(PreferenceKeys::HasGamesServiceAccount(prefs));
    auto development = PreferenceKeys::DevelopmentMode(prefs);
    EXPECT_TRUE(development.localContent);
    EXPECT_TRUE(development.startAtBuild);
    EXPECT_EQ(development.buildName, "e1_build2");
}

TEST_F(PreferenceKeysTest, OnceMusicIsStoredAllFourAudioKeysAreReadEvenWhenAbsent) {
    // Storing this one key switches the defaults off for all four. The second flag falls from true
    // to false and the last value from 20 to 0, so a writer must store the whole set, as SetAudio
    // does.
    prefs.SetInt(PreferenceKeys::audMusOn, 1);
    EXPECT_EQ(PreferenceKeys::Audio(prefs),
              (PreferenceKeys::AudioSettings{true, false, 0.0f, 0.0f}));
}

TEST_F(PreferenceKeysTest, MultiKeyWritersAreOnDiskWithoutAFurtherSave) {
    const PreferenceKeys::AudioSettings audio{false, true, 0.25f, 0.75f};
    ASSERT_TRUE(PreferenceKeys::SetAudio(prefs, audio).ok);
    ASSERT_TRUE(PreferenceKeys::SetGamesServiceSignedIn(prefs, "player-7").ok);
    ASSERT_TRUE(PreferenceKeys::SetAppleSignedIn(prefs, "apple-9").ok);
    {
        // A separate object that reads the file while prefs is still alive, so values held just in
        // the memory of prefs would be missing here.
        Preferences reloaded(file);
        EXPECT_EQ(PreferenceKeys::Audio(reloaded), audio);
        EXPECT_TRUE(PreferenceKeys::HasGamesServiceAccount(reloaded));
        EXPECT_EQ(reloaded.GetString(PreferenceKeys::GPGUserID), "player-7");
        EXPECT_TRUE(PreferenceKeys::AppleSignedIn(reloaded));
    }
    ASSERT_TRUE(PreferenceKeys::SetGamesServiceSignedOut(prefs).ok);
    ASSERT_TRUE(PreferenceKeys::SetAppleSignedOut(prefs).ok);
    Preferences reloaded(file);
    // The fallback "unset" tells a stored empty text from a missing key: signing out of the games
    // service blanks the user id but keeps its key.
    EXPECT_EQ(reloaded.GetString(PreferenceKeys::GPGUserID, "unset"), "");
    EXPECT_EQ(reloaded.GetString(PreferenceKeys::GPGAccCreated), "0");
    // Here the key itself is removed, unlike the games service id above, while the signed-in flag
    // stays behind as "0".
    EXPECT_FALSE(reloaded.HasKey(PreferenceKeys::AppleUserId));
    EXPECT_EQ(reloaded.GetString(PreferenceKeys::AppleLoggedIn), "0");
}

TEST_F(PreferenceKeysTest, TheFirstLaunchIsRecordedOnceAndReadBackToTheSecond) {
    using namespace std::chrono;
    const auto first = system_clock::time_point(seconds(1767225600));  // 2026-01-01 UTC
    // The result tells whether this call did the recording. The 400 ms are lost in storage, so the
    // time read back equals first exactly.
    EXPECT_TRUE(PreferenceKeys::RecordFirstLaunch(prefs, first + milliseconds(400)));
    // Thirty hours later the call is refused, and the original time stays in place.
    EXPECT_FALSE(PreferenceKeys::RecordFirstLaunch(prefs, first + hours(30)));
    EXPECT_EQ(PreferenceKeys::FirstLaunch(prefs), first);
}

TEST_F(PreferenceKeysTest, ADateInAnotherFormatIsNotAFirstLaunchTime) {
    // The third text starts with a date and time in full but carries a tail, so the whole text has
    // to match, not just its beginning. The empty text must give no time either, instead of some
    // zero date.
    for (const char* text : {"", "01/02/2026 10:00", "2026-01-02 10:00:00 extra", "garbage"}) {
        EXPECT_FALSE(PreferenceKeys::ParseLocalDateTime(text).has_value()) << text;
    }
}

}  // namespace
