// The command line: every option, and the mistakes it refuses with a reason.
#include <gtest/gtest.h>

#include "frontend/Options.h"

namespace {

TEST(OptionsTest, ReadsEveryOption) {
    // The episode value contains a space and arrives as one list element. --new-player is left out
    // because it is refused together with --data-dir.
    const Frontend::ParsedOptions parsed =
        Frontend::ParseOptions({"--server", "http://127.0.0.1:9000/", "--content", "packed",
                                "--data-dir", "/tmp/d", "--verbose", "--headless", "--script",
                                "play.txt", "--episode", "episode 2_s3", "--build", "Evening"});
    // Stops here on a refusal and prints the reason, since the field checks below would only add
    // noise.
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const Frontend::Options& o = parsed.options;
    EXPECT_EQ(o.serverUrl, "http://127.0.0.1:9000/");
    EXPECT_EQ(o.contentDir, "packed");
    EXPECT_EQ(o.DataDirectory(), "/tmp/d");
    EXPECT_EQ(o.scriptFile, "play.txt");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.episode, "episode 2_s3");
    EXPECT_EQ(o.build, "Evening");
    EXPECT_FALSE(o.newPlayer);
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(Frontend::ParseOptions({"--new-player"}).options.newPlayer);
}

TEST(OptionsTest, RefusesMistakesWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{}, ""},
        {{"--help"}, ""},
        {{"--headless", "--help"}, ""},
        {{"--server", "https://example.test"}, ""},
        {{"--server"}, "--server needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--server", "127.0.0.1:8080"}, "--server needs an http:// or https:// address"},
        {{"--server", "http://"}, "--server needs an http:// or https:// address"},
        {{"--headless"}, "--headless and --script go together"},
        {{"--script", "a.txt"}, "--headless and --script go together"},
        {{"--window", "--screenshot-dir", "shots"}, ""},
        {{"--window", "--headless", "--script", "a.txt"},
         "--window and --headless exclude each other"},
        {{"--fast"}, "unknown option '--fast'"},
        {{"play"}, "unknown option 'play'"},
        {{"--episode", "episode 2", "--new-player"}, ""},
        {{"--episode", "2_s3"}, "--episode needs an episode as its bundle is named"},
        {{"--episode", "episode 2_s1"}, "--episode needs an episode as its bundle is named"},
        {{"--episode", "episode 0"}, "--episode needs an episode as its bundle is named"},
        {{"--build", "Evening"}, "--build needs --episode"},
        {{"--new-player", "--data-dir", "/tmp/d"}, "--new-player plays in a data directory"},
    };
    for (const auto& c : cases) {
        const Frontend::ParsedOptions parsed = Frontend::ParseOptions(c.args);
        // Compares only as many characters as the row gives: "unknown option 'play'" checks the
        // first 21, and the message may go on after them. For an empty expectation this compares
        // "" with "" and holds for whatever error came back.
        EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error)
            << testing::PrintToString(c.args);
        // Catches what the prefix check cannot: a row with an empty expectation must really be
        // accepted, and one with a reason must be refused.
        EXPECT_EQ(parsed.Ok(), std::string(c.error).empty()) << testing::PrintToString(c.args);
    }
}

TEST(OptionsTest, TheDataDirectoryDefaultsToTheUsersDataFolder) {
    const Frontend::Options none;
    // Only the last path component is compared, so the result does not depend on where the parent
    // folder lies on the machine.
    EXPECT_EQ(none.DataDirectory().filename(), "encore");
}

}  // namespace
