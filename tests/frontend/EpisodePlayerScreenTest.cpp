// The episode player as the terminal reads it: what a player can press while a panel lies over
// the screen.
#include <gtest/gtest.h>

#include <string>

#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "story/player/EpisodePlayerTestWorld.h"

namespace Model::Scenes::Testing {
namespace {

class EpisodePlayerScreenTest : public EpisodePlayerWorld {
protected:
    std::string Shown() { return Frontend::ScreenFormatter::FormatText(capture.Capture(), 60); }
    bool Press(char key) { return capture.Press(capture.Capture(), key); }
    bool PressNamed(const std::string& name) { return capture.PressNamed(capture.Capture(), name); }

    Frontend::ScreenCapture capture{*engine};
};

// A line of Kai with a free answer and one of 12 gems, more than the player has.
constexpr const char* kDearQuestion =
    R"({"kind": "DialogueNode", "id": "q", "character": "kai", "currentPose": "Casual",
        "currentEmotion": "Smile", "text": "Well?",
        "answers": [{"text": "Stay"}, {"text": "Kiss him", "cost": 12}],
        "connections": {"answers 0": ["a0"]}},
       {"kind": "DialogueNode", "id": "a0", "character": "kai", "currentPose": "Casual",
        "currentEmotion": "Smile", "text": "Free."})";

TEST_F(EpisodePlayerScreenTest, TheNotEnoughGemsWarningCoversTheScreenUntilOkPutsItAway) {
    Open(kDearQuestion);
    ReadLine();
    ASSERT_TRUE(Press('2'));
    const std::string shown = Shown();
    // The warning is a box after the screen; what it covers shows no key.
    const std::size_t box = shown.find("┌");
    ASSERT_NE(box, std::string::npos) << shown;
    EXPECT_GT(shown.find("│ NOT ENOUGH GEMS"), box) << shown;
    EXPECT_GT(shown.find("[o] OK"), box) << shown;
    for (const char* covered : {"·  Stay", "·  Kiss him", "· Exit", "· Back"}) {
        EXPECT_LT(shown.find(covered), box) << covered << "\n" << shown;
    }
    EXPECT_FALSE(Press('1'));
    EXPECT_FALSE(Press('\r'));
    EXPECT_FALSE(PressNamed("Exit"));
    EXPECT_EQ(NodeId(), "q");

    ASSERT_TRUE(PressNamed("OK"));
    EXPECT_EQ(Shown().find("Not enough gems"), std::string::npos);
    ASSERT_TRUE(Press('1'));
    EXPECT_EQ(NodeId(), "a0");
}

}  // namespace
}  // namespace Model::Scenes::Testing
