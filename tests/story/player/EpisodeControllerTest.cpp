// Leaving the episode player through its exit button: the main menu it opens offers the starter
// pack only within 48 hours of the first launch, by the game's clock, and never once it is bought.
#include <chrono>

#include "data/PreferenceKeys.h"
#include "data/TimeManager.h"
#include "platform/services/Preferences.h"
#include "story/player/EpisodePlayerTestWorld.h"

namespace Model::Scenes::Testing {
namespace {

struct StarterPackCase {
    int hoursSinceFirstLaunch;
    bool bought;
    bool offered;
};

class EpisodeExitTest : public EpisodePlayerWorld,
                        public ::testing::WithParamInterface<StarterPackCase> {
protected:
    ~EpisodeExitTest() override { TimeManager::SetClock({}); }
};

TEST_P(EpisodeExitTest, OffersTheStarterPackOnlyWithinTwoDaysOfTheFirstLaunch) {
    // Long past, so that only the game's clock (not the machine's) puts "now" near it.
    const auto firstLaunch =
        std::chrono::sys_days{std::chrono::year{2021} / 3 / 1} + std::chrono::hours(12);
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    ASSERT_TRUE(PreferenceKeys::RecordFirstLaunch(prefs, firstLaunch));
    if (GetParam().bought) {
        PreferenceKeys::SetStarterPackBought(prefs);
    }
    const auto now = firstLaunch + std::chrono::hours(GetParam().hoursSinceFirstLaunch);
    TimeManager::SetClock([now] { return now; });

    Open(KaiLine("a", "One."));
    ASSERT_TRUE(Tap("ExitButton"));
    engine->RunFrames(1);
    const auto* menu = model().player->StateAs<Model::PlayerStates::MainMenuState>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ShowStarterPack, GetParam().offered);
    EXPECT_FALSE(menu->_doubleReward || menu->ShowReview || menu->OpenSettings || menu->ShowFB ||
                 menu->ShowOffer);
}

INSTANTIATE_TEST_SUITE_P(Hours, EpisodeExitTest,
                         ::testing::Values(StarterPackCase{1, false, true},
                                           StarterPackCase{47, false, true},
                                           StarterPackCase{49, false, false},
                                           StarterPackCase{1, true, false}));

}  // namespace
}  // namespace Model::Scenes::Testing
