// Loading the character and season-markers assets that builds and conditions refer to.
#include <gtest/gtest.h>

#include "story/StoryFixtures.h"
#include "story/loading/CharacterInfoLoader.h"
#include "story/loading/MarkersLoader.h"

namespace Dialogue {
namespace {

using Testing::FixtureText;
using Testing::StoryFixture;

// Loads character and marker assets from the example fixtures and from short JSON texts. Folder
// loading returns the characters it read and adds its problems to the caller's list, while loading
// a single text returns an optional asset together with its own problems. A refused text leaves
// the asset empty and gives the reason, which the tests match by a part of the message.
TEST(CharacterInfoLoader, AFolderOfCharactersIsKeyedByFileName) {
    std::vector<ContentProblem> problems;
    const CharacterSet characters =
        CharacterInfoLoader::LoadFolder(StoryFixture("example/characters"), problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(characters.size(), 2u);
    // The key "kai" is the file's name; the displayed name "Kai" comes from inside the file.
    const CharacterInfo& kai = *characters.at("kai");
    EXPECT_EQ(kai.Name, "Kai");
    EXPECT_EQ(kai.EmotionImages, (std::vector<std::string>{"Smile", "Sad"}));
    EXPECT_FALSE(kai.isPlayerCharacter());
    EXPECT_TRUE(characters.at("player")->isPlayerCharacter());
}

TEST(CharacterInfoLoader, AMissingFolderIsAProblemNotACrash) {
    std::vector<ContentProblem> problems;
    const CharacterSet characters =
        CharacterInfoLoader::LoadFolder(StoryFixture("no_such_folder"), problems);
    EXPECT_TRUE(characters.empty());
    // Stops here unless there is exactly one problem, because the next line indexes it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("cannot list the folder"), std::string::npos);
}

TEST(CharacterInfo, AnyOfTheFourSeasonFlagsMakesTheHeroine) {
    for (int flag = 0; flag < 4; ++flag) {
        CharacterInfo info;
        // Points into this round's own info, so the list is rebuilt each time and one flag at a
        // time is switched on.
        bool* flags[] = {&info.isPlayer, &info.isPlayerS2, &info.isPlayerS3, &info.isPlayerS4};
        EXPECT_FALSE(info.isPlayerCharacter());
        *flags[flag] = true;
        EXPECT_TRUE(info.isPlayerCharacter()) << flag;
    }
}

TEST(CharacterInfoLoader, BadFilesAreRefusedWithAReason) {
    // One wrong element, the 2 in DressImages, refuses the whole asset. The ["Kai"] case is valid
    // JSON of the wrong shape, and the last case is cut off in the middle, so each has its own
    // message.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Name": ""})", "Name is empty"},
        {R"({"Name": "Kai", "isPlayer": "yes"})", "isPlayer must be true or false"},
        {R"({"Name": "Kai", "DressImages": ["a", 2]})", "DressImages must be a list of strings"},
        {R"(["Kai"])", "must hold an object"},
        {R"({"Name": )", "not valid JSON"},
    };
    for (const auto& [text, message] : cases) {
        const auto result = CharacterInfoLoader::Load(text, "kai.json");
        EXPECT_FALSE(result.asset.has_value()) << text;
        ASSERT_FALSE(result.problems.empty()) << text;
        EXPECT_NE(result.problems[0].message.find(message), std::string::npos)
            << result.problems[0].ToString();
    }
}

TEST(MarkersLoader, TheAssetHoldsItsNameListsAndStartsWithNoValues) {
    const auto result = MarkersLoader::Load(FixtureText("example/markers/season1.json"), "s1");
    ASSERT_TRUE(result.asset.has_value());
    EXPECT_TRUE(result.problems.empty());
    // The asset carries just the names. Both value stores start empty, so listing "kai" does not
    // create a relationship.
    EXPECT_EQ(result.asset->MarkersList,
              (std::vector<std::string>{"villa_early", "red_dress", "blue_dress"}));
    EXPECT_EQ(result.asset->FloatList, (std::vector<std::string>{"kai", "leo"}));
    EXPECT_TRUE(result.asset->MarkersValue.Empty());
    EXPECT_TRUE(result.asset->FloatValue.Empty());

    // A single string is not accepted where a list of names belongs.
    const auto bad = MarkersLoader::Load(R"({"FloatList": "kai"})", "s1");
    EXPECT_FALSE(bad.asset.has_value());
}

}  // namespace
}  // namespace Dialogue
