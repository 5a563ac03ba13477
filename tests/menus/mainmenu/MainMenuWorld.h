// The main menu opened for real: a persistent "GameManager" with the player, a season-3 player
// document with held uploads and a device clock that follows the engine, the season's posters
// and the wheel's pictures in the bundle table, and an episode bundle that is already there, so
// that opening an episode needs no download. The episode player is an empty scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "content/NewBundlesManager.h"
#include "content/PostersLoader.h"
#include "core/base/GameCore.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "economy/EconomyFixture.h"
#include "menus/calendar/EpisodeSelectController.h"
#include "menus/mainmenu/MainMenuController.h"
#include "menus/mainmenu/MainMenuManager.h"
#include "menus/mainmenu/MainMenuModel.h"
#include "menus/mainmenu/MainMenuScene.h"
#include "menus/mainmenu/MainMenuView.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/engine/Input.h"
#include "story/appearance/HeroineBundles.h"

namespace Menus::Testing {

// Every season's posters count as loaded: the menu scene opens at once.
class LoadedPosters : public PostersLoader {
public:
    bool IsPostersLoaded(const SeasonConfig&) override { return true; }
    void ShowBlocker() override {}
    void HideBlocker() override {}
    void LoadPosters(const SeasonConfig&, std::function<void()> done) override { done(); }
    void RecordPostersLoaded(const SeasonConfig&) override {}
};

class MainMenuWorld : public EconomyFixture {
protected:
    using MainMenuState = Model::PlayerStates::MainMenuState;
    static constexpr int kEpisodePlayerScene = 3;

    MainMenuWorld() {
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        engine->DontDestroyOnLoad(gameManager);
        MainMenuScene::Register(engine->scenes());
        engine->scenes().Register(kEpisodePlayerScene, "EpisodePlayer", [](Engine::Scene&) {});
        MainMenuState::SetPostersLoader(std::make_shared<LoadedPosters>());
        GameCore::config().episodes_s3_count = 10;
        storage().current_season.SetValue("s3");
        storage().tickets.SetValue(2);
        storage().gem_per_video_new.SetValue(1);
        using Content::AssetKind;
        using Customisation::Testing::MakeBundle;
        NewBundlesManager& bundles = GameCore::bundles();
        bundles.Bundles["posters_s3"] = MakeBundle(
            "posters_s3", {{"posters/s3/episode 1.png", AssetKind::Sprite, ""},
                           {"descriptions/s3/episode 1.txt", AssetKind::Text, "The first night."}});
        bundles.Bundles["season posters"] =
            MakeBundle("season posters", {{"season posters/season 3.png", AssetKind::Sprite, ""}});
        bundles.Manifest = std::make_shared<Content::AssetBundleManifest>();
        bundles.defaultBundles.clear();
        EpisodeSelectController::SelectedEpisode() = 0;
        MainMenuModel::isShowStarterPackByTime() = true;
    }
    ~MainMenuWorld() override {
        MainMenuState::SetPostersLoader(nullptr);
        EpisodeSelectController::SelectedEpisode() = 0;
    }

    // Puts episode `number` of season 3 into the bundle table.
    void HaveEpisode(int number) {
        const std::string name = "episode " + std::to_string(number) + "_s3";
        GameCore::bundles().Bundles[name] = Customisation::Testing::MakeBundle(
            name, {{"builds/Start.json", Content::AssetKind::StoryBuild, R"({"nodes": []})"}});
    }

    Model::PlayerStates::Player& player() {
        return *Managers::PlayerManager::PlayerManager::FromGameManager()->_player;
    }

    void Open(MainMenuState::Options options = {}) {
        player().TransitionTo(std::make_shared<MainMenuState>(options));
        engine->RunFrames(2);
        const auto views = engine->FindObjectsOfType<MainMenuView>();
        ASSERT_FALSE(views.empty());
        view = views.back();
        ASSERT_NE(view->Model, nullptr);
    }

    MainMenuController& controller() {
        return *engine->FindObjectOfType<MainMenuManager>()->factory()->controller();
    }
    MainMenuModel& model() { return *view->Model; }
    SeasonData& season() { return *storage().FindSeason("s3"); }
    bool Press(const char* name) { return Engine::Input::Tap(*engine, name); }
    // Answers the uploads as they come, for `seconds`.
    void RunAnswering(double seconds) {
        for (double t = 0.0; t < seconds; t += 0.1) {
            uploads.AnswerAll();
            engine->RunFor(0.1);
        }
        uploads.AnswerAll();
    }
    bool InEpisodePlayer() {
        return dynamic_cast<Model::PlayerStates::EpisodePlayerState*>(player().State().get()) !=
               nullptr;
    }

    MainMenuView* view = nullptr;
};

}  // namespace Menus::Testing
