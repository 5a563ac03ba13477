// Taps on the episode player: revealing a line at once, moving on, the back step, the idle hint
// and the sliding panels.
#include "story/EpisodePlayerTestWorld.h"

namespace Model::Scenes::Testing {
namespace {

class EpisodePlayerTapTest : public EpisodePlayerWorld {};

TEST_F(EpisodePlayerTapTest, ATapDuringTheRevealShowsTheWholeLineAndASecondTapMovesOn) {
    Open(KaiLine("a", "A line long enough to still be typing when tapped.", "b") + "," +
         KaiLine("b", "Next."));
    engine->RunFor(1.0);  // the speaker comes in, the lead passes, a few letters appear
    ASSERT_TRUE(view->TextIsWriting);
    Engine::Text& phrase = *view->CharacterPhraseArea.Get();
    ASSERT_LT(phrase.visibleCharacterCount(), phrase.characterCount());

    Tap();
    EXPECT_EQ(phrase.visibleCharacterCount(), phrase.characterCount());
    EXPECT_FALSE(view->TextIsWriting);
    EXPECT_EQ(NodeId(), "a");

    Tap();
    EXPECT_EQ(NodeId(), "b");
}

}  // namespace
}  // namespace Model::Scenes::Testing
