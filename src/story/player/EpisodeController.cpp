// The episode player's controller.
#include "story/player/EpisodeController.h"

#include <algorithm>

#include "backend/NewInternetManager.h"
#include "core/base/AudioManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/base/UtilsManager.h"
#include "core/player/CharacterChangerState.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "core/windows/TransitionManager.h"
#include "data/PreferenceKeys.h"
#include "data/TimeManager.h"
#include "economy/ShopWindow.h"
#include "economy/StarterPack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/RestorePlayerView.h"
#include "story/graph/DialogueGraph.h"
#include "story/nodes/DialogueNodeAdapter.h"
#include "story/player/EpisodePlayerAudio.h"

namespace Model::Scenes {

// Connects the episode screen's buttons and scene events to the view and the model. Construction
// subscribes to scene unloads and then runs InitView, which opens the build, binds the buttons and
// prepares the shop. Autoplay is shared between the model, which holds the flag and speeds, and
// the view, which owns the routine, so both must change together. Overlay scenes report back
// through OnSceneUnloaded, and leaving the screen unsubscribes and stops the view's routines.
EpisodeController::EpisodeController(EpisodeView& view, EpisodeModel& model)
    : View(view), Model(model) {
    _sceneUnloaded = Engine::Current().scenes().sceneUnloaded.Add(
        [this](Engine::Scene& scene) { OnSceneUnloaded(scene); });
    InitView();
}

EpisodeController::~EpisodeController() {
    Unsubscribe();
}

// Can be called repeatedly: exit, disabling and the destructor all come here, and the zeroed id
// turns later calls into no-ops. The engine is checked because the controller may be destroyed
// after it.
void EpisodeController::Unsubscribe() {
    if (_sceneUnloaded != 0 && Engine::Engine::HasCurrent()) {
        Engine::Current().scenes().sceneUnloaded.Remove(_sceneUnloaded);
    }
    _sceneUnloaded = 0;
}

void EpisodeController::InitView() {
    View.StartCoroutine(GameCore::server().StartCheckingInternet());
    View.isInit = true;
    OpenBuild();
    View.DrawSoundButton(GameCore::utils().audio().currentSettings.isMusicOn);
    // Bound whether or not the build opened: Exit is the way off a screen with nothing on it.
    BindButtons();
    InitShop();
}

ShopWindow* EpisodeController::Shop() const {
    return View.shopWindow ? View.shopWindow->GetComponent<ShopWindow>() : nullptr;
}

void EpisodeController::InitShop() {
    ShopWindow* shop = Shop();
    if (shop == nullptr) {
        return;
    }
    // The product log comes from the model, which looks it up on the game manager object when it
    // is constructed.
    shop->Init(Model._productLog, false);
    // The shop closes itself (its Close button); the game window comes back under it.
    shop->onClosed.Add([this] {
        if (View.GameWindow) {
            View.GameWindow->SetActive(true);
        }
    });
}

void EpisodeController::OpenBuild() {
    const DataResult loaded = Model.LoadBuild();
    // A successful load is still checked for a current state, because SetInfo below dereferences
    // it.
    if (!loaded.Ok() || Model.Build == nullptr || Model.Build->State() == nullptr) {
        Dbg::Log("[EpisodeController] :: InitView :: " + loaded.Error(), Dbg::Red);
        return;
    }
    // The view is prepared before the node is shown on it.
    View.InitView();
    View.DrawBackstepButton();
    View.SetInfo(*Model.Build->State());
}

void EpisodeController::BindButtons() {
    auto bind = [](const Engine::WeakRef<Engine::Button>& button, std::function<void()> action) {
        // A button missing from the scene is skipped, and the others are still bound.
        if (Engine::Button* found = button.Get()) {
            found->onClick.Add(std::move(action));
        }
    };
    bind(View.ExitButton, [this] { OnExitButtonClick(); });
    bind(View.AutoplayButton, [this] { OnAutoPlayButtonClick(); });
    bind(View.BackStepButton, [this] { View.BackstepButtonLogic(); });
    bind(View.SoundButton, [this] { OnSoundButtonClick(); });
    bind(View.CharChangeButton, [this] { OnCharacterChangeButtonClick(); });
    bind(View.GetDiamondsButton, [this] { OpenShop(1); });
    bind(View.ShopButton, [this] { OpenShop(0); });
    for (int mode = 0; mode < 3; ++mode) {
        // The lambda copies mode, since the loop variable is gone by the time of a click. Choosing
        // a speed also switches autoplay on.
        bind(View.AutoPlaySpeedButton[mode], [this, mode] {
            SetAutoPlayMode(static_cast<AutoPlaySpeedMode>(mode));
            SetAutoPlayTrue();
        });
    }
}

// AutoplayWaitingTime is a divisor, in characters per second, not a duration: a larger number
// gives a shorter wait. AutoplayLoop reads it afresh for each phrase, so a new speed takes effect
// without restarting the loop.
void EpisodeController::SetAutoPlayMode(AutoPlaySpeedMode mode) {
    switch (mode) {
        case AutoPlaySpeedMode::ZeroMode:
            Model.AutoplayWaitingTime = 15;
            Model.PrintSpeed = 0.01f;
            break;
        case AutoPlaySpeedMode::FirstMode:
            Model.AutoplayWaitingTime = 18;
            Model.PrintSpeed = 0.0075f;
            break;
        case AutoPlaySpeedMode::SecondMode:
            Model.AutoplayWaitingTime = 22;
            Model.PrintSpeed = 0.005f;
            break;
        default:
            Dbg::Log("Unknown autoplay speed mode", Dbg::Red);
            break;
    }
    Model.autoplayMode = mode;
    View.DrawAutoplayIndicators();
}

void EpisodeController::OnAutoPlayButtonClick() {
    // Applies the stored mode again, so the wait and print speed match it before the loop can
    // start.
    SetAutoPlayMode(Model.autoplayMode);
    Model.AutoPlay = !Model.AutoPlay;
    View.DrawAutoplayIndicators();
    if (Model.AutoPlay) {
        StartAutoplayLoop();
    } else if (View.autoplayRoutine.IsRunning()) {
        View.StopCoroutine(View.autoplayRoutine);
    }
}

void EpisodeController::SetAutoPlayTrue() {
    Model.AutoPlay = true;
    View.DrawAutoplayIndicators();
    StartAutoplayLoop();
}

void EpisodeController::OffAutoPlayIfOn() {
    if (!Model.AutoPlay) {
        return;
    }
    Model.AutoPlay = false;
    // Clearing the flag is not enough: the loop tests it at the top of a pass, so one that is
    // waiting would still tap once more after its wait.
    if (View.autoplayRoutine.IsRunning()) {
        View.StopCoroutine(View.autoplayRoutine);
    }
    View.DrawAutoplayIndicators();
}

void EpisodeController::StartAutoplayLoop() {
    // A speed chosen while autoplay runs keeps the running loop: two loops would tap twice.
    if (!View.autoplayRoutine.IsRunning()) {
        View.autoplayRoutine = View.StartCoroutine(AutoplayLoop());
    }
}

Engine::Routine EpisodeController::AutoplayLoop() {
    while (Model.AutoPlay) {
        // Taps only when the view accepts input and the phrase is fully written; otherwise the
        // pass falls through to the short pause and tries again.
        if (View.AllowInputs && !View.TextIsWriting) {
            // With no previous node there is nothing to finish reading, so the first tap comes
            // without a wait.
            if (View._prevAdaptedNode != nullptr) {
                const Engine::Text* phrase = View.CharacterPhraseArea.Get();
                const int characters = phrase != nullptr ? phrase->characterCount() : 0;
                // Whole-number division, with short phrases counted as 30 characters. At 15 a
                // phrase of 10 waits 30 / 15 = 2 seconds and one of 100 waits 6; at 22 they wait 1
                // and 4.
                const int wait = Model.AutoplayWaitingTime > 0
                                     ? std::max(characters, 30) / Model.AutoplayWaitingTime
                                     : 0;
                co_await Engine::WaitForSeconds(static_cast<float>(wait));
            }
            View.OnClick();
        }
        if (Model.IsItemFrameActive) {
            co_await Engine::WaitForSeconds(4.0f);
            // Checked again because the player may have closed the item during the four seconds.
            if (Model.IsItemFrameActive) {
                View.LeaveItem();
            }
        }
        // Gives control back to the engine on every pass; without it a pass with nothing to tap
        // would spin forever.
        co_await Engine::WaitForSeconds(0.1f);
    }
}

void EpisodeController::OpenShop(int type) {
    // Autoplay stops first, or it would go on tapping through the story behind the shop.
    OffAutoPlayIfOn();
    if (View.GameWindow) {
        View.GameWindow->SetActive(false);
    }
    if (ShopWindow* shop = Shop()) {
        shop->Open(static_cast<Constants::System::ShopTabs>(type));
    }
}

void EpisodeController::OnSoundButtonClick() {
    AudioManager& audio = GameCore::utils().audio();
    audio.SetMusicActive(!audio.currentSettings.isMusicOn, true);
    // Draws the setting as it stands after the call, so the button follows the audio manager.
    View.DrawSoundButton(audio.currentSettings.isMusicOn);
}

void EpisodeController::OnCharacterChangeButtonClick() {
    GameCore::transition().DoTransition(
        TransitionMode::In, TransitionMaterial::Stars, 0.0f, 1.0f, true, [this] {
            OffAutoPlayIfOn();
            // Before a double colon Model is the namespace; before a dot it is this controller's
            // member.
            Model.SetState(std::make_shared<Model::PlayerStates::CharacterChangerState>(
                Model::PlayerStates::CharacterChangerState::kFromEpisode));
        });
}

bool EpisodeController::IsStarterPackAvailable(std::chrono::system_clock::time_point now) {
    return StarterPack::IsAvailable(now);
}

void EpisodeController::OnExitButtonClick() {
    // Unsubscribed before the state changes, so scenes unloaded on the way to the main menu do not
    // come back into OnSceneUnloaded.
    Unsubscribe();
    View.StopAllCoroutines();
    using Model::PlayerStates::MainMenuState;
    Model.SetState(std::make_shared<MainMenuState>(
        MainMenuState::Options{.offerStarterPack = IsStarterPackAvailable(TimeManager::UtcNow())}));
    EpisodePlayerAudio::DeleteMusic();
}

void EpisodeController::OnDisable() {
    Unsubscribe();
    View.StopAllCoroutines();
}

// Scenes are told apart by name, and an unload of any other scene is ignored.
void EpisodeController::OnSceneUnloaded(Engine::Scene& scene) {
    if (scene.name == "Shop") {
        View.DrawBackstepButton();
        if (Model.player != nullptr) {
            Model.player->SetState(std::make_shared<Model::PlayerStates::EpisodePlayerState>());
        }
        return;
    }
    if (scene.name == Constants::System::kInternetErrorScene) {
        OnExitButtonClick();
        return;
    }
    if (scene.name == Constants::System::kCharacterChangerScene) {
        // The outfit may have changed in the character changer, so the player's figure is redrawn
        // with the current emotion before the covering transition opens.
        if (View._playerView) {
            View._playerView->UpdatePlayerAppearance(Model.CurrentEmotion);
        }
        GameCore::transition().DoTransition(TransitionMode::Out, TransitionMaterial::Stars, 0.0f,
                                            1.0f, true, {});
    }
}

}  // namespace Model::Scenes
