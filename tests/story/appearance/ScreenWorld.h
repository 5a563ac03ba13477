// A world for the screens that open between episodes (dressing up, the global screen): the
// heroine's bundles and document of HeroineWorld, the persistent "GameManager" with the player,
// uploads answered at once (so that saves go on), and stand-ins for the loading screen, the main
// menu and the episode player whose builds record that they were shown.
#pragma once

#include <memory>
#include <string>

#include "content/PostersLoader.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/player/MainMenuState.h"
#include "core/player/Player.h"
#include "core/player/PlayerManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "story/appearance/HeroineBundles.h"

namespace Customisation::Testing {

class ScreenWorld : public HeroineWorld {
protected:
    ScreenWorld() {
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        player = gameManager.AddComponent<Managers::PlayerManager::PlayerManager>()._player.get();
        engine->DontDestroyOnLoad(gameManager);
        PlayerInfo::Get().Attach(&answering);
        Model::PlayerStates::MainMenuState::SetPostersLoader(std::make_shared<LoadedPosters>());
        using Constants::System::Scene;
        for (Scene scene : {Scene::Preloader, Scene::MainMenu, Scene::EpisodePlayer}) {
            engine->scenes().Register(static_cast<int>(scene), Name(scene),
                                      [this, scene](Engine::Scene&) { shown = scene; });
        }
    }
    ~ScreenWorld() override {
        PlayerInfo::Get().Detach(&answering);
        Model::PlayerStates::MainMenuState::SetPostersLoader(nullptr);
    }

    bool Tap(const char* name) { return Engine::Input::Tap(*engine, name); }
    bool Shows(Constants::System::Scene scene) const { return shown == scene; }

    Model::PlayerStates::Player* player = nullptr;
    std::optional<Constants::System::Scene> shown;

private:
    class AnsweringObserver : public Observer::IObserver {
    public:
        void Update(Observer::ISubject&, const std::function<void()>& callback) override {
            if (callback) {
                callback();
            }
        }
    };
    class LoadedPosters : public PostersLoader {
    public:
        bool IsPostersLoaded(const SeasonConfig&) override { return true; }
        void ShowBlocker() override {}
        void HideBlocker() override {}
        void LoadPosters(const SeasonConfig&, std::function<void()> done) override { done(); }
        void RecordPostersLoaded(const SeasonConfig&) override {}
    };
    static const char* Name(Constants::System::Scene scene) {
        using Constants::System::Scene;
        return scene == Scene::Preloader
                   ? "Preloader"
                   : (scene == Scene::MainMenu ? "MainMenu" : "EpisodePlayer");
    }

    AnsweringObserver answering;
};

}  // namespace Customisation::Testing
