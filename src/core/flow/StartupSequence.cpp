// The start-up steps and their restart after the connection error screen.
#include "core/flow/StartupSequence.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/StartupServices.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/engine/Completion.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "story/player/EpisodeModel.h"

namespace Flow {

namespace {

void Log(const std::string& text, const Engine::Color& color = Dbg::Cyan) {
    Dbg::Log("[Startup] :: " + text, color);
}

// A service callback that completes `done`.
std::function<void()> Completer(const Engine::Completion<>& done) {
    // Captured by copy, because the callback can come after a dropped attempt has destroyed the
    // step's local completion.
    return [done] { done.Complete(); };
}

}  // namespace

// Listens for the error screen before the first step can fail. Starting at Content skips Services,
// so `_guestId` stays unset then; only the Settings and Account steps read it.
void StartupSequence::Start() {
    _unloadToken = Engine::Current().scenes().sceneUnloaded.Add([this](Engine::Scene& s) {
        if (s.name == Constants::System::kInternetErrorScene) {
            OnErrorScreenClosed();
        }
    });
    // Opened again after an episode: the account is there, only the new episode is missing.
    const bool accountLoaded = GameCore::playerInfo().Storage != nullptr;
    Run(accountLoaded ? Step::Content : Step::Services);
}

// The attempt is cancelled first, whether or not an engine is still current; only the listener
// needs the engine.
void StartupSequence::OnDestroy() {
    _attemptScope.Cancel();
    if (_unloadToken != 0 && Engine::Engine::HasCurrent()) {
        Engine::Current().scenes().sceneUnloaded.Remove(_unloadToken);
    }
    _unloadToken = 0;
}

// Puts the steps from `step` on into a scope of their own, which OnDestroy can cancel as one.
void StartupSequence::Run(Step step) {
    _attemptScope = Engine::RoutineScope(*this);
    _attemptScope.Start(RunFrom(step));
}

// Goes through the steps by adding one to the enumerator, so they must be declared without gaps in
// the order they run, with Entry last. Started at Content, it runs Content, then Entry, and ends.
// `_step` is stored before each step because OnErrorScreenClosed decides from it where to resume.
Engine::Routine StartupSequence::RunFrom(Step step) {
    while (true) {
        _step = step;
        const bool goesOn = co_await RunStep(step);
        if (!goesOn || step == Step::Entry) {
            co_return;
        }
        step = static_cast<Step>(static_cast<int>(step) + 1);
    }
}

// False ends the sequence for good, and only Services and Content can give it. The requests,
// settings and account steps have no failure result: they stay suspended until their callback
// comes.
Engine::Task<bool> StartupSequence::RunStep(Step step) {
    switch (step) {
        case Step::Services:
            co_return ConfigureServices();
        case Step::PendingRequests:
            co_await LoadPendingRequests();
            break;
        case Step::Settings:
            co_await FetchSettings();
            break;
        case Step::Account:
            co_await LoadAccount();
            break;
        case Step::Content:
            co_return co_await DownloadContent();
        case Step::Entry:
            co_await EnterEpisode();
            break;
    }
    co_return true;
}

void StartupSequence::Show(const std::string& text) {
    Log(text);
    if (status != nullptr) {
        status->SetText(text);
    }
}

bool StartupSequence::ConfigureServices() {
    StartupServices* services = StartupServices::FromGameManager();
    if (services == nullptr) {
        Log("no StartupServices on \"GameManager\": the game cannot start", Dbg::Red);
        Show("The game could not start.");
        return false;
    }
    services->Configure();
    // Kept for FetchSettings and LoadAccount, which both work on the guest account here.
    _guestId = services->launch.guestId;
    if (notice != nullptr) {
        notice->SetText(services->launch.guestNotice);
    }
    return true;
}

Engine::Routine StartupSequence::LoadPendingRequests() {
    Show("Sending what was saved last time...");
    const Engine::Completion<> delivered;
    GameCore::server().LoadRequests(Completer(delivered));
    co_await delivered;
}

Engine::Routine StartupSequence::FetchSettings() {
    Show("Fetching the settings...");
    const Engine::Completion<> fetched;
    ConfigurationManager& config = GameCore::config();
    // Registered before the fetch is started, so the callback is already in the list when the
    // settings arrive.
    config._action.push_back(Completer(fetched));
    config.InitConfigManager(_guestId);
    co_await fetched;
}

// The jump is applied between the document and the Content step: it needs the loaded storage, and
// DownloadContent works out the current episode right after it.
Engine::Routine StartupSequence::LoadAccount() {
    Show("Loading your account...");
    const Engine::Completion<> loaded;
    GameCore::playerInfo().LoadNewUser(_guestId, Completer(loaded));
    co_await loaded;
    JumpIfAsked();
}

// Returns nothing, unlike the preloader's method of the same name: when the jump cannot be made,
// the reason goes to the notice and the sequence carries on to the Content step.
void StartupSequence::JumpIfAsked() {
    StartupServices* services = StartupServices::FromGameManager();
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    if (services == nullptr || !services->launch.jump || storage == nullptr) {
        return;
    }
    const StoryJump& jump = *services->launch.jump;
    if (std::string problem = jump.Apply(*storage); !problem.empty()) {
        Log("cannot start at " + jump.EpisodeBundle() + ": " + problem, Dbg::Red);
        if (notice != nullptr) {
            notice->SetText("Cannot start at " + jump.EpisodeBundle() + ": " + problem + ".");
        }
        return;
    }
    Log("starting at " + jump.EpisodeBundle() + ", build " + jump.build);
}

// True when no jump was asked for, as there is then no build to look for. Otherwise one story
// build in the bundle must have exactly the requested name; a bundle without story builds gives
// false.
bool StartupSequence::HasJumpBuild(const Content::Bundle& episode) {
    StartupServices* services = StartupServices::FromGameManager();
    if (services == nullptr || !services->launch.jump) {
        return true;
    }
    const std::string& build = services->launch.jump->build;
    for (const Content::BundleAsset* asset : episode.AssetsOfKind(Content::AssetKind::StoryBuild)) {
        if (asset->name == build) {
            return true;
        }
    }
    Show(_episodeBundle + " has no build \"" + build + "\".");
    return false;
}

std::string StartupSequence::CurrentEpisodeBundle() {
    const Model::Scenes::EpisodeModel model;
    return NewBundlesManager::EpisodeBundleName(model.CurrentSeason(), model.CurrentEpisode());
}

// Worded to fit inside a sentence: "episode 3 of season 2" becomes "Downloading episode 3 of
// season 2..." or the notice that it is not out yet.
std::string StartupSequence::CurrentEpisodeTitle() {
    const Model::Scenes::EpisodeModel model;
    return "episode " + std::to_string(model.CurrentEpisodeInt()) + " of season " +
           std::to_string(model.CurrentSeason());
}

// Fixes `_episodeBundle` for the rest of the attempt: the manifest check, the download and
// EnterEpisode all use this name. A manifest that is already there is not read again.
Engine::Task<bool> StartupSequence::DownloadContent() {
    _episodeBundle = CurrentEpisodeBundle();
    Show("Downloading " + CurrentEpisodeTitle() + "...");
    if (progress != nullptr) {
        progress->fillAmount = 0.0f;
    }
    NewBundlesManager& bundles = GameCore::bundles();
    if (bundles.Manifest == nullptr) {
        // The main manifest lists every bundle the content server has. Reading it first costs
        // nothing: the episode's download takes its dependencies from it.
        const Engine::Completion<> read;
        // The list handed to the callback is ignored; DownloadEpisodeIfOut asks `bundles.Manifest`
        // itself.
        bundles.LoadManifests(_episodeBundle,
                              [read](std::vector<std::string>) { read.Complete(); });
        co_await read;
    }
    co_return co_await DownloadEpisodeIfOut();
}

Engine::Task<bool> StartupSequence::DownloadEpisodeIfOut() {
    NewBundlesManager& bundles = GameCore::bundles();
    // Without a manifest the list holds just the wanted episode, so the test below passes and the
    // download is tried. "Not out yet" is thus said only when a manifest was read and lacks the
    // name.
    const std::vector<std::string> listed = bundles.Manifest != nullptr
                                                ? bundles.Manifest->GetAllAssetBundles()
                                                : std::vector<std::string>{_episodeBundle};
    if (std::find(listed.begin(), listed.end(), _episodeBundle) == listed.end()) {
        // Not a connection fault: the story so far has been told.
        Show("That is the story so far: " + CurrentEpisodeTitle() + " is not out yet.");
        if (progress != nullptr) {
            progress->gameObject().SetActive(false);  // nothing to download
        }
        co_return false;
    }
    // Progress can still be reported after this component is gone, so the callback holds a weak
    // reference and checks it, and the bar, on each call.
    Engine::WeakRef<StartupSequence> self(this);
    auto onProgress = [self](float amount) {
        if (StartupSequence* sequence = self.Get(); sequence && sequence->progress) {
            sequence->progress->fillAmount = amount;
        }
    };
    const Engine::Completion<> loaded;
    bundles.LoadEpisode(_episodeBundle, onProgress, Completer(loaded));
    co_await loaded;
    // Says only that the download has reported its end; EnterEpisode checks whether the bundle is
    // really there.
    co_return true;
}

// Each early exit ends the sequence with this screen still up. Only the missing bundle sets an
// error code, and closing the error screen then leads back to the download; a missing build or
// PlayerManager is shown or logged and left at that.
Engine::Routine StartupSequence::EnterEpisode() {
    if (GameCore::bundles().FindBundle(_episodeBundle) == nullptr) {
        // Reported as loaded but absent: treat it as the failed download it is.
        Log("bundle \"" + _episodeBundle + "\" is missing after its download", Dbg::Red);
        GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
        co_return;
    }
    if (!HasJumpBuild(*GameCore::bundles().FindBundle(_episodeBundle))) {
        co_return;
    }
    Show("Opening " + _episodeBundle + "...");
    // One frame with the full bar, so that the download is seen to finish.
    co_await Engine::NextFrame{};
    auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager();
    if (manager == nullptr) {
        Log("no PlayerManager on \"GameManager\": the episode cannot open", Dbg::Red);
        co_return;
    }
    Log("entering the episode player");
    manager->_player->TransitionTo(std::make_shared<Model::PlayerStates::EpisodePlayerState>());
}

// Decides by the step that was under way whether anything has to be started again. Settings and
// Content simply run again, while a step whose work still sits in the request queue is left alone,
// as its routine is still waiting for the answer.
void StartupSequence::OnErrorScreenClosed() {
    switch (_step) {
        case Step::Services:
        case Step::PendingRequests:
            // Queue work only: the queue resends it by itself.
            return;
        case Step::Account:
            // A failed request of the account stays queued and is resent; only a load stopped
            // outside the queue (the server time) has to start again.
            if (!GameCore::server().queueOfRequests.empty()) {
                return;
            }
            break;
        case Step::Entry:
            // Entry fails over to Content because the bundle it needs was not there; repeating
            // Entry alone would look for the same missing bundle.
            _step = Step::Content;
            [[fallthrough]];
        case Step::Content:
        case Step::Settings:
            break;
    }
    Log("retrying after the connection error");
    Run(_step);
}

}  // namespace Flow
