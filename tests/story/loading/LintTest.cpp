// Checking a set of builds at once: cross-build id clashes and the warnings for content that
// loads but is likely wrong.
#include "story/loading/Lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/StoryFixtures.h"

namespace Dialogue {
namespace {

using Testing::ExampleCharacters;
using Testing::FixtureText;

// The fixture path is used twice: to read the text, and as the file name that the expected
// problems begin with. Episode and build are labels chosen by the test, not taken from the path,
// so one fixture can stand in several episodes at once.
BuildSource Source(const std::string& fixture, const std::string& episode,
                   const std::string& build) {
    return {fixture, episode, build, FixtureText(fixture)};
}

// One problem per line, for failure messages; an empty list gives an empty string.
std::string Describe(const std::vector<ContentProblem>& problems) {
    std::string text;
    for (const ContentProblem& problem : problems) {
        text += problem.ToString() + "\n";
    }
    return text;
}

TEST(Lint, TheExampleEpisodeIsClean) {
    const std::vector<BuildSource> builds = {
        Source("example/builds/Start.json", "episode 1", "Start"),
        Source("example/builds/Date.json", "episode 1", "Date"),
    };
    // Start has a connector to "Date", which resolves because both sources carry the same episode
    // label. The list has to be empty, so a mere warning fails this test too.
    const auto problems = lint(builds, ExampleCharacters());
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

TEST(Lint, AConnectorIntoABuildOfAnotherEpisodeIsFlagged) {
    const std::vector<BuildSource> builds = {
        Source("example/builds/Start.json", "episode 1", "Start"),
        Source("example/builds/Date.json", "episode 2", "Date"),
    };
    // The fixtures are those of the clean example; only the episode label of Date differs.
    // NextBuildNode is looked up among the builds of the connector's own episode, so "Date" is no
    // longer found for node "s1e1-start-007".
    const auto problems = lint(builds, ExampleCharacters());
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].ToString(),
              "example/builds/Start.json: warning: node \"s1e1-start-007\": NextBuildNode "
              "\"Date\" is not a build of \"episode 1\"");
}

TEST(Lint, ReportsEveryLikelyMistakeAndClashingIdsAtOnce) {
    const std::vector<BuildSource> builds = {
        Source("lint/warnings.json", "episode 1", "Start"),
        Source("lint/other.json", "episode 1", "Other"),
    };
    const auto problems = lint(builds, {});
    // The order is part of the expectation, since the vectors are compared whole: the warnings of
    // the first source come first, then the clash. A clash is filed under the later source and
    // names the earlier one. Answer ports count from 0, so "answers 3" is the fourth answer.
    const std::vector<std::string> expected = {
        "lint/warnings.json: warning: node \"w-right\": unreachable: no way leads here from the "
        "start node",
        "lint/warnings.json: warning: node \"w-orphan\": unreachable: no way leads here from the "
        "start node",
        "lint/warnings.json: warning: node \"w-start\": port \"answers 0\" has 2 connections; "
        "only the first is followed",
        "lint/warnings.json: warning: node \"w-start\": port \"answers 1\" leads into NoteNode "
        "\"w-note\", which does nothing when played",
        "lint/warnings.json: warning: node \"w-start\": answer ports lead nowhere: \"answers 3\"",
        "lint/warnings.json: warning: node \"w-empty\": NextBuildNode is empty, so the connector "
        "does nothing",
        "lint/warnings.json: warning: node \"w-left\": NextBuildNode \"Missing\" is not a build "
        "of \"episode 1\"",
        "lint/other.json: error: node \"w-orphan\": duplicate node id: also used in "
        "lint/warnings.json (node ids must be unique across every build, since purchases are "
        "kept by node id)",
    };
    std::vector<std::string> actual;
    for (const ContentProblem& problem : problems) {
        actual.push_back(problem.ToString());
    }
    EXPECT_EQ(actual, expected);
}

// Play enters a branch, a comparison, a connector, an outfit node or a transition without a slide
// and moves on at once, so round a loop of them it would never stop. A line or a slide on the
// way is a stop.
TEST(Lint, ALoopOfNodesThatNeverWaitIsAnErrorNamingItsNodes) {
    const std::vector<BuildSource> builds = {
        Source("lint/loops.json", "episode 1", "Start"),
        Source("lint/handover_a.json", "episode 1", "HandA"),
        Source("lint/handover_b.json", "episode 1", "HandB"),
    };
    // The second loop crosses builds: h-a and h-b are reached through HandA and HandB, so it can
    // only be found with both sources in the same call. It is reported once, under
    // handover_a.json, not once for each build it passes through.
    const auto problems = lint(builds, {});
    const std::vector<std::string> expected = {
        "lint/loops.json: error: node \"l-branch\": the story goes round \"l-branch\", "
        "\"l-compare\", \"l-plain\", \"l-outfit\" without a node that waits for the player (a "
        "line, an item, an illustration or a slide)",
        "lint/handover_a.json: error: node \"h-a\": the story goes round \"h-a\", \"h-b\" "
        "without a node that waits for the player (a line, an item, an illustration or a slide)",
    };
    std::vector<std::string> actual;
    for (const ContentProblem& problem : problems) {
        actual.push_back(problem.ToString());
    }
    EXPECT_EQ(actual, expected);
}

TEST(Lint, IdsClashAcrossEpisodesAndSeasonsToo) {
    // The same file under two episode labels makes every node id occur twice. Only the second copy
    // is reported, and the size check keeps the loop below from passing on an empty list.
    const std::vector<BuildSource> builds = {
        Source("example/builds/Date.json", "episode 1", "Date"),
        Source("example/builds/Date.json", "episode 3_s2", "Date"),
    };
    const auto problems = lint(builds, ExampleCharacters());
    ASSERT_EQ(problems.size(), 6u) << Describe(problems);  // one per node of the second copy
    for (const ContentProblem& problem : problems) {
        // A clash is an error, unlike the likely mistakes above, which are warnings.
        EXPECT_TRUE(problem.IsError());
        EXPECT_NE(problem.message.find("duplicate node id"), std::string::npos);
    }
}

TEST(Lint, LoadErrorsOfEveryBuildAreIncluded) {
    const std::vector<BuildSource> builds = {
        Source("problems/not_json.json", "episode 1", "Start"),
        Source("problems/no_start.json", "episode 1", "Loop"),
        Source("problems/unknown_character.json", "episode 1", "Who"),
    };
    const auto problems = lint(builds, ExampleCharacters());
    // Three sources give four problems: one load error each, in source order, then the id clash.
    // The assertion also guards the indexing below.
    ASSERT_EQ(problems.size(), 4u) << Describe(problems);
    EXPECT_EQ(problems[0].file, "problems/not_json.json");
    EXPECT_EQ(problems[1].file, "problems/no_start.json");  // and no unreachable warnings
    EXPECT_EQ(problems[2].file, "problems/unknown_character.json");
    // Builds with errors still take part in the id check: both small files use "n1".
    EXPECT_EQ(problems[3].file, "problems/unknown_character.json");
    // The clash falls on the third source because no_start.json, listed before it, used "n1"
    // first.
    EXPECT_EQ(problems[3].nodeId, "n1");
}

}  // namespace
}  // namespace Dialogue
