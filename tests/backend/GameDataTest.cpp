// The built-in configuration asset and the checks that keep season keys what the storage
// expects.
#include <gtest/gtest.h>

#include "backend/GameData.h"

namespace {

TEST(GameData, BuiltinAssetListsFourSeasonsKeyedByNumber) {
    const GameData& data = GameData::Builtin();
    ASSERT_EQ(data.SeasonsCount(), 4);
    // A season's key follows from its number, so season 3 must have "s3". The count and the
    // pointer are checked with ASSERT, because going on without them would dereference null.
    for (int number = 1; number <= 4; ++number) {
        const SeasonConfig* season = data.GetSeasonConfig(number);
        ASSERT_NE(season, nullptr);
        EXPECT_EQ(season->seasonDatabaseName, "s" + std::to_string(number));
        EXPECT_FALSE(season->seasonName.empty());
        EXPECT_FALSE(season->postersBundleName.empty());
        EXPECT_FALSE(season->customizationBundleName.empty());
    }
    // 0 and 5 lie just outside the range of 1 to 4 on either side.
    EXPECT_EQ(data.GetSeasonConfig(0), nullptr);
    EXPECT_EQ(data.GetSeasonConfig(5), nullptr);
    EXPECT_EQ(data.GetSeasonConfig(4)->seasonState, SeasonState::ComingSoon);
    EXPECT_EQ(data.GetSeasonConfig(4)->seasonStateDict.at(SeasonState::ComingSoon), "Coming...");
}

TEST(GameData, InvalidAssetsAreRejectedWithTheirReasonAndChangeNothing) {
    // The second text is a fragment that the error must contain. Numbers have to match the
    // position in the list, so a first entry numbered 2 is refused with "must be 1".
    const std::pair<const char*, const char*> cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be an object"},
        {R"({"seasonConfigsList": 1})", "must be a list"},
        {R"({"seasonConfigsList": [{"seasonNumber": 2, "seasonDatabaseName": "s2"}]})",
         "seasonNumber must be 1"},
        {R"({"seasonConfigsList": [{"seasonNumber": 1, "seasonDatabaseName": "one"}]})",
         "seasonDatabaseName must be s1"},
        {R"({"seasonConfigsList": [{"seasonNumber": 1, "seasonName": 5}]})", "seasonName"},
        {R"({"seasonConfigsList": [{"seasonNumber": 1, "seasonDatabaseName": "s1",
             "seasonState": 3}]})",
         "seasonState 3"},
        {R"({"seasonConfigsList": [], "serverConfig": {"url": 1}})", "url"},
    };
    for (const auto& [json, reason] : cases) {
        GameData data;
        // A marker that Parse must leave alone when it fails. The last row matters most here, as
        // its faulty value is meant for this very field.
        data.serverConfig.url = "kept";
        DataResult result = GameData::Parse(json, data);
        EXPECT_FALSE(result.Ok()) << json;
        EXPECT_NE(result.Error().find(reason), std::string::npos) << result.Error();
        EXPECT_EQ(data.serverConfig.url, "kept");
    }
}

}  // namespace
