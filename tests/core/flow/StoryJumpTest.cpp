// Where a writer's --episode/--build asks the story to start: episode bundle names only.
#include <gtest/gtest.h>

#include "core/flow/StoryJump.h"

namespace {

// A refused name is one for which Parse returns no value; the zeros and empty text in such rows
// are placeholders that the loop skips.
TEST(StoryJumpTest, ReadsEpisodeBundleNamesAndNothingElse) {
    const struct {
        const char* episode;
        const char* build;
        bool read;
        int season, number;
        // An empty build is read as "Start", while a given one such as "Evening" is kept.
        const char* startBuild;
    } cases[] = {
        {"episode 2", "", true, 1, 2, "Start"},
        {"episode 12_s3", "Evening", true, 3, 12, "Evening"},
        {"episode 2_s1", "", false, 0, 0, ""},  // season 1 carries no suffix
        {"episode 0", "", false, 0, 0, ""},
        {"episode 02", "", false, 0, 0, ""},
        {"episode 2_s", "", false, 0, 0, ""},
        {"episode two", "", false, 0, 0, ""},
        {"Episode 2", "", false, 0, 0, ""},
        {"episode 2 _s3", "", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.episode);
        const std::optional<Flow::StoryJump> jump = Flow::StoryJump::Parse(c.episode, c.build);
        ASSERT_EQ(jump.has_value(), c.read);
        if (!jump) {
            continue;
        }
        EXPECT_EQ(jump->season, c.season);
        EXPECT_EQ(jump->episode, c.number);
        EXPECT_EQ(jump->build, c.startBuild);
        // The name must come back unchanged from the parsed numbers: "episode 12_s3" gives season
        // 3 and number 12, which build the same text.
        EXPECT_EQ(jump->EpisodeBundle(), c.episode);
    }
}

}  // namespace
