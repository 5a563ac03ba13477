// The global screen opened for real: entries in two rows with their tags, a starred or free
// entry played in the episode player and gone when the hub is rebuilt from the stored text, the
// warning while a starred dialogue is left, and the hub's end moving the story to the episode and
// build its end node named.
#include <gtest/gtest.h>

#include "backend/ConfigurationManager.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/GlobalScreenState.h"
#include "economy/AdsManager.h"
#include "menus/GlobalScreenScene.h"
#include "menus/GlobalScreenView.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/FakeAds.h"
#include "story/appearance/ScreenWorld.h"

namespace Model::Scenes {
namespace {

using Constants::System::Scene;

const std::vector<Dialogue::Characters> kHub = {
    {"WithStar", "Rafe", "HubRafe"},
    {"Common", "Noor", "HubNoor"},
    {"WithStar", "Ines", "HubInes"},
};

class GlobalScreenTest : public Customisation::Testing::ScreenWorld {
protected:
    GlobalScreenTest() {
        GlobalScreenScene::Register(engine->scenes());
        Load("ui", {{"portraits/rafe.png"}, {"portraits/noor.png"}, {"kinds/WithStar.png"}});
        Load("episode 2_s3", {});
        Load("episode 3_s3", {});
        Season().current_episode.SetValue("episode 2");
        Season().current_build.SetValue("Challenge");
    }

    // What the end node into the hub does, or (no entries) the dialogue's end node back to it.
    void Open(std::optional<std::vector<Dialogue::Characters>> characters = std::nullopt,
              std::string nextEpisode = {}) {
        const std::string nextBuild = characters ? "Evening" : "";
        player->TransitionTo(std::make_shared<PlayerStates::GlobalScreenState>(
            std::move(characters), std::move(nextEpisode), nextBuild, ""));
        engine->RunFrames(2);
        view = engine->FindObjectOfType<GlobalScreenView>();
    }
    // Plays the entry whose button is `name` to its end and comes back to the hub.
    void Play(const std::string& name) {
        Engine::GameObject* button = engine->Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->children().at(0)->GetComponent<Engine::Button>()->Click());
        engine->RunFrames(1);
        ASSERT_TRUE(Shows(Scene::EpisodePlayer)) << name;
        Open();
    }
    std::vector<std::string> Buttons() const {
        std::vector<std::string> names;
        for (const Engine::GameObject* button : view->GlobalScreenButtons) {
            names.push_back(button->name);
        }
        return names;
    }
    bool Hub() const { return player->StateAs<PlayerStates::GlobalScreenState>() != nullptr; }

    // Clicks the entry's button and lets the answers of the ads service arrive.
    void Press(const std::string& name) {
        Engine::GameObject* button = engine->Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->children().at(0)->GetComponent<Engine::Button>()->Click());
        engine->RunFrames(1);
    }

    GlobalScreenView* view = nullptr;
};

TEST_F(GlobalScreenTest, EntriesAlternateRowsAndCarryTheirKindPortraitAndTag) {
    Open(kHub, "episode 3");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Buttons(),
              (std::vector<std::string>{"WithStarHubRafe", "CommonHubNoor", "WithStarHubInes"}));
    const auto& top = view->TopButtonHolderPanel->children();
    const auto& bottom = view->BottomButtonHolderPanel->children();
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(bottom[0]->name, "CommonHubNoor");
    EXPECT_EQ(top[0]->tag, "WithStar");
    EXPECT_EQ(bottom[0]->tag, "OptionalDialogue");
    const Engine::GameObject& rafe = *top[0];
    EXPECT_EQ(rafe.children().at(0)->GetComponent<Engine::Image>()->sprite->name, "WithStar");
    EXPECT_EQ(rafe.children().at(1)->GetComponent<Engine::Image>()->sprite->name, "rafe");
    EXPECT_EQ(rafe.children().at(0)->GetComponentInChildren<Engine::Text>()->text(),
              "Rafe (starred)");
    EXPECT_TRUE(view->TutorialPanel->activeSelf()) << "until its OK is pressed once";
    EXPECT_TRUE(Tap("TutorialOkButton"));
    EXPECT_TRUE(Storage().globalscreen_tutorial.Value());
}

TEST_F(GlobalScreenTest, PlayedEntriesAreGoneWhenTheHubIsRebuiltAndItsEndGoesToTheNextEpisode) {
    GameCore::config().episodes_count = 10;
    Open(kHub, "episode 3");
    Play("WithStarHubRafe");
    EXPECT_EQ(Text(Season().current_build), "HubRafe") << "while the dialogue plays";

    ASSERT_TRUE(Hub());
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"CommonHubNoor", "WithStarHubInes"}));
    // A starred dialogue is left: exit warns and stays.
    EXPECT_TRUE(Tap("ExitButton"));
    EXPECT_TRUE(view->WarningPanel->activeSelf());
    EXPECT_TRUE(Hub());
    EXPECT_TRUE(Tap("WarningOkButton"));

    Play("WithStarHubInes");
    // Both starred ones played: the free one is still offered, and exit leaves without a warning.
    ASSERT_TRUE(Hub());
    EXPECT_EQ(Buttons(), std::vector<std::string>{"CommonHubNoor"});
    EXPECT_TRUE(Tap("ExitButton"));
    EXPECT_FALSE(view->WarningPanel->activeSelf());
    engine->RunFrames(1);
    EXPECT_NE(player->StateAs<PlayerStates::EpisodePlayerState>(), nullptr);
    EXPECT_EQ(Text(Season().current_episode), "episode 3") << "read back from the stored hub";
    EXPECT_EQ(Text(Season().current_build), "Evening");
    EXPECT_EQ(Text(Season().globalscreen), "");
    EXPECT_EQ(Text(Season().inactive_buttons), "");
}

TEST_F(GlobalScreenTest, PlayingEveryEntryFinishesTheHub) {
    Open(std::vector<Dialogue::Characters>{kHub[0], kHub[1]});
    Play("CommonHubNoor");
    ASSERT_TRUE(Hub());
    Play("WithStarHubRafe");
    EXPECT_FALSE(Hub());
    EXPECT_EQ(Text(Season().current_build), "Evening");
    EXPECT_EQ(Text(Season().current_episode), "episode 2") << "the end node named none";
}

TEST_F(GlobalScreenTest, AHubWithoutStarredEntriesFinishesAsSoonAsItOpens) {
    Open(std::vector<Dialogue::Characters>{kHub[1]});
    EXPECT_FALSE(Hub());
    engine->RunFrames(1);
    EXPECT_TRUE(Shows(Scene::EpisodePlayer));
    EXPECT_EQ(Text(Season().current_build), "Evening");
}

TEST_F(GlobalScreenTest, HomeLeavesTheHubStoredForTheNextVisit) {
    Open(kHub, "episode 3");
    Play("CommonHubNoor");
    EXPECT_TRUE(Tap("HomeButton"));
    engine->RunFrames(1);
    EXPECT_TRUE(Shows(Scene::MainMenu));
    EXPECT_EQ(Text(Season().inactive_buttons), "CommonHubNoor\n");
    EXPECT_NE(Text(Season().globalscreen), "");

    Open();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"WithStarHubRafe", "WithStarHubInes"}));
}

// The ads manager answers through the fake, the shared ads service of this test.
class GlobalScreenAdTest : public GlobalScreenTest {
protected:
    GlobalScreenAdTest() {
        auto fake = std::make_unique<Platform::FakeAds>();
        ads = fake.get();
        Platform::AdsService::SetShared(std::move(fake));
        GameCore::ads();
    }

    Platform::FakeAds* ads = nullptr;
};

TEST_F(GlobalScreenAdTest, AnAdEntryPlaysOnlyOnceAnAdIsWatchedToItsEnd) {
    using Platform::AdKind;
    engine->RunFrames(1);
    ads->AnswerInitialize(true);
    engine->RunFrames(1);
    Open(std::vector<Dialogue::Characters>{kHub[0], {"Rewarded", "Ines", "HubInes"}});

    // Skipped twice (a second press after a skip subscribes again): the entry stays.
    for (int skip = 0; skip < 2; ++skip) {
        ads->AnswerLoad(AdKind::Rewarded, true);
        engine->RunFor(0.6);  // the entry is pressable once it has seen the ad loaded
        Press("RewardedHubInes");
        ads->AnswerShow(AdKind::Rewarded, false);
        engine->RunFrames(2);
        ASSERT_TRUE(Hub());
        EXPECT_EQ(Text(Season().inactive_buttons), "");
    }
    EXPECT_EQ(ads->shows.size(), 2u);

    ads->AnswerLoad(AdKind::Rewarded, true);
    engine->RunFor(0.6);
    Press("RewardedHubInes");
    ads->AnswerShow(AdKind::Rewarded, true);
    engine->RunFrames(2);
    EXPECT_EQ(Text(Season().inactive_buttons), "RewardedHubInes\n") << "played once";
    EXPECT_EQ(Text(Season().current_build), "HubInes");
    EXPECT_TRUE(Shows(Scene::EpisodePlayer));
}

}  // namespace
}  // namespace Model::Scenes
