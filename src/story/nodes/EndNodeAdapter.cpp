// Leaving the episode player through an end node, and the episode finish sequence.
#include "story/nodes/EndNodeAdapter.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/ProductLogManager.h"
#include "core/base/GameCore.h"
#include "core/player/CharacterBuilderState.h"
#include "core/player/DressingUpState.h"
#include "core/player/GlobalScreenState.h"
#include "core/player/MainMenuState.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "economy/AdsManager.h"
#include "story/player/EpisodePlayerAudio.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {

using namespace Model::PlayerStates;

void EndNodeAdapter::Process() {
    Scenes::EpisodeModel& model = *context.Model;
    if (node.scene_name == "CharacterBuilder") {
        // The next episode and build come from the node here. This way out and the next two give
        // no reward and record no finished episode.
        model.SetState(std::make_shared<CharacterBuilderState>(node.next_episode, node.next_build,
                                                               node.clothes));
        return;
    }
    if (node.scene_name == "GlobalScreen") {
        model.SetState(std::make_shared<GlobalScreenState>(node.characters, node.next_episode,
                                                           node.next_build, node.background));
        return;
    }
    if (node.scene_name == "DressingUp") {
        model.SetState(std::make_shared<DressingUpState>(
            node.clothes, node.next_episode, node.next_build, node.background, node.outfit));
        return;
    }
    if (node.scene_name == "MainMenu") {
        FinishEpisode();
    }
}

void EndNodeAdapter::FinishEpisode() {
    Scenes::EpisodeModel& model = *context.Model;
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Both numbers are read up front because the season's position is changed below, while the
    // reports must name the episode just finished.
    const int season = model.CurrentSeason();
    const int episode = model.CurrentEpisodeInt();

    EpisodePlayerAudio::DeleteMusic();
    // Tested before the season can be marked completed below, so the last episode still earns its
    // gem. Episodes replayed in a season that is already completed earn none.
    if (!model.IsCompletedSeason() && storage != nullptr) {
        storage->AddCurrency(1, Currency::Gems, 0.0f);
        GameCore::analytics().Send_GameCurrencyEarn(Currency::Gems, 1,
                                                    GameCurrencyReceiveType::EndOfEpisode);
    }
    model.AddEpisodePassed(episode);
    // Episode 41 leaves the season open; 42 completes it, is reported as both a season and an
    // episode, and moves the number on to 43.
    if (episode >= 42) {
        model.SetIsCompletedSeason(true);
        if (model._productLog != nullptr) {
            model._productLog->Log("Season completed", {{"season", season}});
        }
        GameCore::analytics().Send_SeasonCompleted(season);
    }
    if (model._productLog != nullptr) {
        model._productLog->Log("Episode completed",
                               {{"episode_number", episode}, {"season", season}});
    }
    GameCore::analytics().Send_EpisodeCompleted(season, episode);

    // Without a season record only this clean-up is skipped; the reading position is still reset.
    if (SeasonData* record = model.Season()) {
        record->inactive_buttons.SetValue(std::string());
        record->globalscreen.SetValue(std::string());
    }
    model.SetBackgroundImage({});
    model.SetMusic({});
    model.SetCurrentBuild({});
    model.SetCurrentNode(std::nullopt);
    model.SetIsEpisodeStarted(false);
    // Counts from the number read at the start: after episode 5 the season stands at 6.
    model.SetCurrentEpisodeInt(episode + 1);

    // The model outlives neither the screen nor the save's answer for sure; the player does.
    Player* player = model.player;
    // Read after the completion step above, so finishing episode 42 already counts as completed:
    // the menu then offers no double reward.
    const bool completed = model.IsCompletedSeason();
    // The review is asked for after episode 1 only.
    const bool review = episode == 1;
    // The callback captures plain values and the player, since it may run after this adapter and
    // the model are gone.
    GameCore::playerInfo().Notify([player, completed, review] {
        // Without a player neither the menu nor the interstitial follows.
        if (player == nullptr) {
            return;
        }
        // The menu is entered before the interstitial is requested.
        player->TransitionTo(std::make_shared<MainMenuState>(
            MainMenuState::Options{.offerDoubleReward = !completed, .askForReview = review}));
        // A finished season gets no double reward but an interstitial.
        if (completed) {
            GameCore::ads().ShowInterstitialVideo();
        }
    });
}

}  // namespace Model::Adapter
