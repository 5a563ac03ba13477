// The episode player's controller: opens the build at the saved position, binds the screen's
// buttons, runs autoplay (three speeds, one loop on the view), and reacts to the overlay scenes
// (shop, internet error, character changer) closing above the screen.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "story/player/EpisodeModel.h"
#include "story/player/EpisodeView.h"

class ShopWindow;

namespace Model::Scenes {

class EpisodeController {
public:
    // Subscribes to scene unloads and opens the screen (InitView).
    EpisodeController(EpisodeView& view, EpisodeModel& model);
    ~EpisodeController();
    EpisodeController(const EpisodeController&) = delete;
    EpisodeController& operator=(const EpisodeController&) = delete;

    // Loads the build, lays out the view, enters the current node and binds the buttons (also
    // when the build does not load, so that Exit still works).
    void InitView();

    // Stores `mode` with its reading wait and typewriter speed; an unknown mode logs and only
    // stores the mode.
    void SetAutoPlayMode(AutoPlaySpeedMode mode);
    void OnAutoPlayButtonClick();
    void SetAutoPlayTrue();
    void OffAutoPlayIfOn();
    // Shop tabs: 0 gems, 1 tickets. The shop window opens over the game window.
    void OpenShop(int type);
    void OnSoundButtonClick();
    void OnCharacterChangeButtonClick();
    // Opens the main menu; it offers the starter pack when IsStarterPackAvailable at the game's
    // clock (TimeManager::UtcNow).
    void OnExitButtonClick();
    void OnDisable();

    // A first launch less than 48 hours before `now`, and no starter pack bought.
    static bool IsStarterPackAvailable(std::chrono::system_clock::time_point now);

    EpisodeView& View;
    EpisodeModel& Model;

private:
    // Loads the build, lays out the view and enters the current node; a build that does not load
    // is logged and leaves the screen empty.
    void OpenBuild();
    void BindButtons();
    // Binds the shop window: its product log, and the game window shown again when it closes.
    void InitShop();
    ShopWindow* Shop() const;
    void StartAutoplayLoop();
    Engine::Routine AutoplayLoop();
    void OnSceneUnloaded(Engine::Scene& scene);
    void Unsubscribe();

    uint64_t _sceneUnloaded = 0;
};

}  // namespace Model::Scenes
