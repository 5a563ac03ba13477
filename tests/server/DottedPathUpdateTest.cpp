// Updates as the game sends them: a flat object of dotted paths, each replacing what is at its
// path, applied in the order written.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

// GoogleTest builds a new fixture object for each test, so every test has its own server with its
// own copy of document "p", and no update carries over into another test.
class DottedPathUpdate : public ::testing::Test {
protected:
    void SetUp() override { h.Create("p", Json::parse(FixtureText("document.json"))); }
    // Returns a copy of one season. The const operator[] of the JSON library needs the key to
    // exist and does not add it, so ask only for seasons the document must have.
    Json Season(const Json& doc, const char* s) { return doc["seasons"][s]; }
    ServerHarness h;
};

TEST_F(DottedPathUpdate, NewEpisodeObjectIsAddedBesideTheOthers) {
    // The path ends at the episode's name, so the value becomes that whole episode. Only dots
    // separate steps; the space belongs to the name "episode 2".
    const Json doc =
        h.Update("p", Json{{"seasons.s2.episodes.episode 2",
                            {{"markers", {{"won", true}}}, {"relationships", Json::object()}}}});
    const Json episodes = Season(doc, "s2")["episodes"];
    EXPECT_EQ(episodes["episode 2"]["markers"]["won"], true);
    EXPECT_EQ(episodes["episode 1"]["markers"]["lied"], true);
    EXPECT_EQ(Season(doc, "s2")["current_node"], "node_7");
}

TEST_F(DottedPathUpdate, MarkerOfExistingEpisodeChangesOnlyThatMarker) {
    // The expected result is the document as read before plus the two edits, so a change anywhere
    // else in it fails the comparison too.
    const Json before = h.Read("p");
    const Json doc = h.Update("p", Json{{"seasons.s2.episodes.episode 1.markers.met_kai", true},
                                        {"seasons.s2.episodes.episode 1.markers.new_flag", false}});
    Json expected = before;
    expected["seasons"]["s2"]["episodes"]["episode 1"]["markers"]["met_kai"] = true;
    expected["seasons"]["s2"]["episodes"]["episode 1"]["markers"]["new_flag"] = false;
    EXPECT_EQ(nlohmann::json(doc), nlohmann::json(expected));
}

TEST_F(DottedPathUpdate, ListIsReplacedWhole) {
    // One list lies inside a season and the other at the root. The empty one must come back as an
    // empty list, neither removed nor null.
    const Json doc = h.Update(
        "p", Json{{"seasons.s1.achievmentArray", {"a", "b"}}, {"Purchases", Json::array()}});
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ(Season(doc, "s1")["achievmentArray"], (Json{"a", "b"}));
    EXPECT_EQ(doc["Purchases"], Json::array());
}

TEST_F(DottedPathUpdate, WholeEpisodesDictionaryReplacesTheOldEpisodes) {
    const Json doc =
        h.Update("p", Json{{"seasons.s1.episodes", {{"episode 9", {{"markers", {{"x", true}}}}}}}});
    // The path names the dictionary itself, so the episodes s1 had before are gone and "episode 9"
    // is alone. The season's other members, such as Name, stay.
    EXPECT_EQ(Season(doc, "s1")["episodes"], (Json{{"episode 9", {{"markers", {{"x", true}}}}}}));
    EXPECT_EQ(Season(doc, "s1")["Name"], "Mira");
    // A later path of the same update reaches into the new dictionary.
    const Json next = h.Update("p", Json{{"seasons.s1.episodes", Json::object()},
                                         {"seasons.s1.episodes.episode 3.markers.y", true}});
    EXPECT_EQ(Season(next, "s1")["episodes"], (Json{{"episode 3", {{"markers", {{"y", true}}}}}}));
}

TEST_F(DottedPathUpdate, MissingObjectsOnTheWayAreCreated) {
    // Neither s3 nor s4 is in the fixture, so every object along both paths has to be made first,
    // without disturbing the two episodes of s1.
    const Json doc = h.Update("p", Json{{"seasons.s3.outfits.Party", "dress_9"},
                                        {"seasons.s4.episodes.episode 1.relationships.kai", 1.5}});
    EXPECT_EQ(Season(doc, "s3")["outfits"]["Party"], "dress_9");
    EXPECT_EQ(Season(doc, "s4")["episodes"]["episode 1"]["relationships"]["kai"], 1.5);
    EXPECT_EQ(Season(doc, "s1")["episodes"].size(), 2u);
}

TEST_F(DottedPathUpdate, SeasonAndEpisodeOrderFollowsFirstWrite) {
    // The names tell the possible orders apart: s10 after s2 rules out alphabetical order, and s10
    // before s3 rules out numeric order. "episode 10" before "episode 2" rules out numeric order
    // for episodes.
    h.Update("p", Json{{"seasons.s10.current_node", "a"},
                       {"seasons.s3.current_node", "b"},
                       {"seasons.s3.episodes.episode 10.markers.m", true},
                       {"seasons.s3.episodes.episode 2.markers.m", true}});
    // Read again instead of using the update's answer, so the order checked is the one that was
    // stored.
    const Json doc = h.Read("p");
    std::vector<std::string> seasons, episodes;
    for (const auto& [k, v] : doc["seasons"].items()) {
        seasons.push_back(k);
    }
    for (const auto& [k, v] : doc["seasons"]["s3"]["episodes"].items()) {
        episodes.push_back(k);
    }
    EXPECT_EQ(seasons, (std::vector<std::string>{"s1", "s2", "s10", "s3"}));
    EXPECT_EQ(episodes, (std::vector<std::string>{"episode 10", "episode 2"}));
}

TEST_F(DottedPathUpdate, WholeSeasonsReplaceEveryStoredSeason) {
    // Replacing "seasons" drops s1 and s2 with all their episodes. The new season comes back with
    // an empty episodes object although none was sent, and root members such as diamonds are
    // untouched.
    const Json doc = h.Update("p", Json{{"seasons", {{"s5", {{"current_episode", "episode 1"}}}}}});
    EXPECT_EQ(doc["seasons"],
              (Json{{"s5", {{"current_episode", "episode 1"}, {"episodes", Json::object()}}}}));
    EXPECT_EQ(doc["diamonds"], 25);
}

}  // namespace
}  // namespace ServerTests
