// The season wheel: the ring of cards, rolling it by buttons and swipes, the cards' moves over
// the frames, and the touch pad that turns a drag into a roll.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backend/SeasonConfig.h"
#include "core/CoreFixture.h"
#include "menus/wheel/EpisodesWheel.h"
#include "menus/wheel/EpisodesWheelElement.h"
#include "menus/wheel/TouchPadWheel.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"

namespace {

using Menus::EpisodesWheel;
using Menus::EpisodesWheelElement;

class EpisodesWheelTest : public CoreFixture {
protected:
    // A wheel of `count` seasons (the last one coming soon) with `current` in the middle.
    EpisodesWheel& Make(int count, int current) {
        configs.clear();
        for (int n = 1; n <= count; ++n) {
            SeasonConfig config;
            config.seasonNumber = n;
            config.seasonName = "Season " + std::to_string(n);
            config.seasonState = n == count ? SeasonState::ComingSoon : SeasonState::Released;
            configs.push_back(config);
        }
        std::vector<const SeasonConfig*> seasons;
        for (const SeasonConfig& config : configs) {
            seasons.push_back(&config);
        }
        Engine::GameObject& object = engine->CreateObject("Wheel");
        EpisodesWheel& wheel = object.AddComponent<EpisodesWheel>();
        Engine::GameObject& play = engine->CreateObject("Play");
        play.AddComponent<Engine::Image>();
        wheel.playButton = &play.AddComponent<Engine::Button>();
        wheel.Init(current, seasons);
        return wheel;
    }

    static int MiddleSeason(const EpisodesWheel& wheel) {
        return wheel.GetMiddleEpisode()->seasonIndex;
    }

    std::vector<SeasonConfig> configs;
};

TEST_F(EpisodesWheelTest, FewerThanFiveSeasonsAreRingedTwiceAndRollRoundToTheSecondCopy) {
    EpisodesWheel& wheel = Make(4, 1);
    ASSERT_EQ(wheel.listOfElements().size(), 8u);
    EXPECT_EQ(MiddleSeason(wheel), 1);
    const EpisodesWheelElement* first = wheel.GetMiddleEpisode();

    for (int roll = 0; roll < 4; ++roll) {
        wheel.RollDown();
    }
    EXPECT_EQ(MiddleSeason(wheel), 1);
    EXPECT_NE(wheel.GetMiddleEpisode(), first);
    wheel.RollUp();
    EXPECT_EQ(MiddleSeason(wheel), 4);
}

TEST_F(EpisodesWheelTest, CardsArePlacedAroundTheMiddleAndTheLaterPlacementWinsWithFewCards) {
    EpisodesWheel& wheel = Make(2, 2);
    const auto& ring = wheel.listOfElements();
    ASSERT_EQ(ring.size(), 4u);
    // The first card of season 2 (index 1) is in the middle; index 3 is both two below and two
    // above, and ends at the highest slot, placed last.
    EXPECT_EQ(ring[1]->gameObject().transform.localPosition, wheel.middlePosition);
    EXPECT_FLOAT_EQ(ring[1]->Alpha(), 1.0f);
    EXPECT_EQ(ring[2]->gameObject().transform.localPosition, wheel.lowPosition);
    EXPECT_EQ(ring[0]->gameObject().transform.localPosition, wheel.highPosition);
    EXPECT_EQ(ring[3]->gameObject().transform.localPosition, wheel.highestPosition);
    EXPECT_FLOAT_EQ(ring[3]->Alpha(), 0.0f);
}

TEST_F(EpisodesWheelTest, AComingSoonSeasonInTheMiddleCannotBeOpened) {
    EpisodesWheel& wheel = Make(4, 3);
    EXPECT_TRUE(wheel.playButton->interactable);
    wheel.RollWheelWithButton(Menus::RollDirection::Down);
    EXPECT_EQ(MiddleSeason(wheel), 4);
    EXPECT_FALSE(wheel.playButton->interactable);
    wheel.RollWheelWithButton(Menus::RollDirection::Up);
    EXPECT_TRUE(wheel.playButton->interactable);
}

TEST_F(EpisodesWheelTest, ASwipeRollsByTheNearestWholeNumberOfSlotsHalvesToEven) {
    struct Case {
        float multiplier;
        int middle;  // from season 1 of 4
    };
    for (const Case& c : {Case{0.4f, 1}, Case{1.0f, 2}, Case{1.5f, 3}, Case{2.5f, 3},
                          Case{-1.0f, 4}, Case{-1.5f, 3}}) {
        EpisodesWheel& wheel = Make(4, 1);
        wheel.RollWheelWithSwipe(c.multiplier);
        EXPECT_EQ(MiddleSeason(wheel), c.middle) << c.multiplier;
        wheel.gameObject().SetActive(false);
    }
}

TEST_F(EpisodesWheelTest, CardsReachTheirSlotsInTimeAndQuickRollsCatchUp) {
    EpisodesWheel& wheel = Make(4, 1);
    EpisodesWheelElement* next = wheel.listOfElements()[1];
    EXPECT_EQ(next->gameObject().transform.localPosition, wheel.lowPosition);

    wheel.RollDown();
    engine->RunFor(0.5);
    const Engine::Vector3 halfway = next->gameObject().transform.localPosition;
    EXPECT_GT(halfway.y, wheel.lowPosition.y);
    EXPECT_LT(halfway.y, wheel.middlePosition.y);
    EXPECT_GT(next->Alpha(), 0.5f);
    EXPECT_LT(next->Alpha(), 1.0f);
    engine->RunFor(0.6);
    EXPECT_EQ(next->gameObject().transform.localPosition, wheel.middlePosition);
    EXPECT_FLOAT_EQ(next->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(next->rotateTimer, 0.0f);

    // Two rolls at once: the first move runs twice as fast while the second waits behind it.
    wheel.RollDown();
    wheel.RollDown();
    engine->RunFor(0.55);
    EXPECT_EQ(next->waypointQueue.size(), 1u);
    engine->RunFor(1.0);
    EXPECT_EQ(next->gameObject().transform.localPosition, wheel.highestPosition);
    EXPECT_TRUE(next->waypointQueue.empty());
}

TEST_F(EpisodesWheelTest, DraggingOnThePadRollsTheWheelOnRelease) {
    EpisodesWheel& wheel = Make(4, 1);
    Engine::GameObject& padObject = engine->CreateObject("TouchPad");
    padObject.transform.localPosition = {100, 900, 0};
    padObject.AddComponent<Engine::RectTransform>().size = {100, 600};
    auto& pad = padObject.AddComponent<Menus::TouchPadWheel>();
    pad.wheel = &wheel;
    engine->RunFrames(1);
    const float sixth = static_cast<float>(pad.touchPadMultiplierHeight);
    Engine::Input input(*engine);

    struct Drag {
        float by;  // in sixths of the screen height, upwards
        int middle;
    };
    // Up by one sixth brings season 2 in; half a sixth exactly does nothing; down goes back.
    for (const Drag& d : {Drag{1.0f, 2}, Drag{0.5f, 2}, Drag{0.51f, 3}, Drag{-2.0f, 1}}) {
        input.PointerDown({100, 900});
        engine->RunFrames(1);
        input.PointerMove({100, 900 + d.by * sixth});
        engine->RunFrames(1);
        EXPECT_NEAR(pad.multiplier, d.by, 1e-4f);
        input.PointerUp({100, 900 + d.by * sixth});
        EXPECT_FALSE(pad.holding);
        EXPECT_EQ(MiddleSeason(wheel), d.middle) << d.by;
    }
}

}  // namespace
