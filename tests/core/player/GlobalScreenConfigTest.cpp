// The text form of a pending global screen: built from characters and the next position, and
// read back from what an older build or a damaged document may hold.
#include "core/player/GlobalScreenConfig.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One row serves both directions: text is what Build must give and what Parse is fed. The
// characters are written as type, name, build, but a line of the text puts the name first.
struct RoundTrip {
    const char* name;
    std::vector<Dialogue::Characters> characters;
    const char* nextEpisode;
    const char* nextBuild;
    const char* text;
};

class GlobalScreenConfigRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

}  // namespace

TEST_P(GlobalScreenConfigRoundTrip, BuildsTheTextAndReadsItBack) {
    const RoundTrip& test = GetParam();
    GlobalScreenConfig config{test.characters, test.nextEpisode, test.nextBuild};
    EXPECT_EQ(config.Build(), test.text);

    // Parse gets the literal from the table and not Build's output, so an error made the same way
    // in both cannot cancel itself out.
    GlobalScreenConfig read = GlobalScreenConfig::Parse(test.text);
    EXPECT_EQ(read.characters, test.characters);
    EXPECT_EQ(read.nextEpisode, test.nextEpisode);
    EXPECT_EQ(read.nextBuild, test.nextBuild);
}

// The case name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalScreenConfigRoundTrip,
    ::testing::Values(RoundTrip{"TwoCharactersMakeFourLines",
                                {{"Flirt", "mike", "mike_talk"}, {"Friend", "anna", "anna_talk"}},
                                "episode 7",
                                "hub_out",
                                "mike Flirt mike_talk\nanna Friend anna_talk\nepisode 7\nhub_out"},
                      RoundTrip{"NoCharacters", {}, "episode 2", "Start", "episode 2\nStart"},
                      RoundTrip{"SpriteNameWithSpaces",
                                {{"Flirt", "Mike Beach Portrait", "b1"}},
                                "episode 3",
                                "b2",
                                "Mike Beach Portrait Flirt b1\nepisode 3\nb2"},
                      RoundTrip{
                          "EmptyPosition", {{"Flirt", "mike", "b1"}}, "", "", "mike Flirt b1\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The last line is the build and the one before it the episode; lines above them count as
// characters only with at least three words. In the last case the closing newline leaves an empty
// last line, so the build is empty, "b" becomes the episode, and "episode 1", with its two words,
// is dropped.
TEST(GlobalScreenConfig, DamagedTextsGiveWhatCanBeReadWithoutFailing) {
    struct Case {
        const char* text;
        size_t characters;
        const char* nextEpisode;
        const char* nextBuild;
    };
    const Case cases[] = {
        {"", 0, "", ""},
        {"only_build", 0, "", "only_build"},
        {"two words\nepisode 1\nb", 0, "episode 1", "b"},
        {"\nmike Flirt b1\nepisode 1\nb", 1, "episode 1", "b"},
        {"mike Flirt b1\nepisode 1\nb\n", 1, "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GlobalScreenConfig read = GlobalScreenConfig::Parse(c.text);
        EXPECT_EQ(read.characters.size(), c.characters);
        EXPECT_EQ(read.nextEpisode, c.nextEpisode);
        EXPECT_EQ(read.nextBuild, c.nextBuild);
    }
}

TEST(GlobalScreenConfig, AnyCharactersWithSingleWordTypesAndBuildsSurviveTheRoundTrip) {
    // Names may hold spaces; types, builds and positions are single words, as authored.
    std::mt19937 random(7);
    // Gives minLength to minLength + 5 characters, none of them a space, so word(0) may be empty
    // and word(1) may not.
    auto word = [&](int minLength) {
        std::string text;
        const int length = minLength + static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i) {
            // The literal has 11 characters, so the remainder never reaches its terminating zero.
            text += "abcXYZ_019."[random() % 11];
        }
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        GlobalScreenConfig config;
        const int count = static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            std::string name = word(1);
            // Up to two extra words make names of one to three words, so the type and build have
            // to be found from the end of the line.
            for (int extra = static_cast<int>(random() % 3); extra > 0; --extra) {
                name += ' ' + word(1);
            }
            config.characters.push_back({word(1), name, word(1)});
        }
        // About half the rounds have no next episode, which must come back as an empty line and
        // not shift the build.
        config.nextEpisode = random() % 2 ? "episode " + std::to_string(random() % 30) : "";
        config.nextBuild = word(0);
        const std::string text = config.Build();
        GlobalScreenConfig read = GlobalScreenConfig::Parse(text);
        // The fixed seed repeats the same texts on each run, and the first text that fails is
        // printed.
        ASSERT_EQ(read.characters, config.characters) << text;
        ASSERT_EQ(read.nextEpisode, config.nextEpisode) << text;
        ASSERT_EQ(read.nextBuild, config.nextBuild) << text;
    }
}
