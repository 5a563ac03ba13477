// The start-up steps and their restart after the connection error screen.
#include "core/flow/StartupSequence.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "content/NewBundlesManager.h"
#include "content/format/BundleManifest.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/StartupServices.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/PlayerManager.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "story/player/EpisodeModel.h"

namespace Frontend {

namespace {

void Log(const std::string& text, const Engine::Color& color = Dbg::Cyan) {
    Dbg::Log("[Startup] :: " + text, color);
}

// A failed bundle download leaves its entry empty, which later loads take for "still
// downloading" and skip. Forgetting those entries lets a retry download them again.
void ForgetFailedBundles() {
    auto& bundles = GameCore::bundles().Bundles;
    std::erase_if(bundles, [](const auto& entry) { return entry.second == nullptr; });
}

}  // namespace

void StartupSequence::Start() {
    _unloadToken = Engine::Engine::Current().scenes().sceneUnloaded.Add([this](Engine::Scene& s) {
        if (s.name == Constants::System::kInternetErrorScene) {
            OnErrorScreenClosed();
        }
    });
    // Opened again after an episode: the account is there, only the new episode is missing.
    const bool accountLoaded = GameCore::playerInfo().Storage != nullptr;
    Run(accountLoaded ? Step::Content : Step::Services);
}

void StartupSequence::OnDestroy() {
    ++_attempt;
    if (_unloadToken != 0 && Engine::Engine::HasCurrent()) {
        Engine::Engine::Current().scenes().sceneUnloaded.Remove(_unloadToken);
    }
    _unloadToken = 0;
}

void StartupSequence::Run(Step step) {
    _step = step;
    ++_attempt;
    switch (step) {
        case Step::Services:
            return ConfigureServices();
        case Step::PendingRequests:
            return LoadPendingRequests();
        case Step::Settings:
            return FetchSettings();
        case Step::Account:
            return LoadAccount();
        case Step::Content:
            return DownloadContent();
        case Step::Entry:
            StartCoroutine(EnterEpisode());
            return;
    }
}

std::function<void()> StartupSequence::Then(Step next) {
    Engine::WeakRef<StartupSequence> self(this);
    return [self, attempt = _attempt, next] {
        StartupSequence* sequence = self.Get();
        if (sequence == nullptr || sequence->_attempt != attempt) {
            return;
        }
        sequence->Run(next);
    };
}

void StartupSequence::Show(const std::string& text) {
    Log(text);
    if (status != nullptr) {
        status->SetText(text);
    }
}

void StartupSequence::ConfigureServices() {
    StartupServices* services = StartupServices::FromGameManager();
    if (services == nullptr) {
        Log("no StartupServices on \"GameManager\": the game cannot start", Dbg::Red);
        Show("The game could not start.");
        return;
    }
    services->Configure();
    _guestId = services->launch.guestId;
    Run(Step::PendingRequests);
}

void StartupSequence::LoadPendingRequests() {
    Show("Sending what was saved last time...");
    GameCore::server().LoadRequests(Then(Step::Settings));
}

void StartupSequence::FetchSettings() {
    Show("Fetching the settings...");
    ConfigurationManager& config = GameCore::config();
    config._action.push_back(Then(Step::Account));
    config.InitConfigManager(_guestId);
}

void StartupSequence::LoadAccount() {
    Show("Loading your account...");
    GameCore::playerInfo().LoadNewUser(_guestId, Then(Step::Content));
}

std::string StartupSequence::CurrentEpisodeBundle() {
    const Model::Scenes::EpisodeModel model;
    return NewBundlesManager::EpisodeBundleName(model.CurrentSeason(), model.CurrentEpisode());
}

void StartupSequence::DownloadContent() {
    _episodeBundle = CurrentEpisodeBundle();
    Show("Downloading " + _episodeBundle + "...");
    if (progress != nullptr) {
        progress->fillAmount = 0.0f;
    }
    NewBundlesManager& bundles = GameCore::bundles();
    if (bundles.Manifest != nullptr) {
        return DownloadEpisodeIfOut();
    }
    // The main manifest lists every bundle the content server has. Reading it first costs
    // nothing: the episode's download takes its dependencies from it.
    Engine::WeakRef<StartupSequence> self(this);
    bundles.LoadManifests(_episodeBundle, [self, attempt = _attempt](std::vector<std::string>) {
        StartupSequence* sequence = self.Get();
        if (sequence != nullptr && sequence->_attempt == attempt) {
            sequence->DownloadEpisodeIfOut();
        }
    });
}

void StartupSequence::DownloadEpisodeIfOut() {
    NewBundlesManager& bundles = GameCore::bundles();
    const std::vector<std::string> listed = bundles.Manifest != nullptr
                                                ? bundles.Manifest->GetAllAssetBundles()
                                                : std::vector<std::string>{_episodeBundle};
    if (std::find(listed.begin(), listed.end(), _episodeBundle) == listed.end()) {
        // Not a connection fault: the story so far has been told.
        Show("That is the story so far: " + _episodeBundle + " is not out yet.");
        if (progress != nullptr) {
            progress->gameObject().SetActive(false);  // nothing to download
        }
        return;
    }
    Engine::WeakRef<StartupSequence> self(this);
    auto onProgress = [self](float amount) {
        if (StartupSequence* sequence = self.Get(); sequence && sequence->progress) {
            sequence->progress->fillAmount = amount;
        }
    };
    bundles.LoadEpisode(_episodeBundle, onProgress, Then(Step::Entry));
}

Engine::Routine StartupSequence::EnterEpisode() {
    if (GameCore::bundles().FindBundle(_episodeBundle) == nullptr) {
        // Reported as loaded but absent: treat it as the failed download it is.
        Log("bundle \"" + _episodeBundle + "\" is missing after its download", Dbg::Red);
        GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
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
    manager->_player->TransitionTo(std::make_shared<Model::PlayerInfo::EpisodePlayerState>());
}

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
            _step = Step::Content;
            [[fallthrough]];
        case Step::Content:
            ForgetFailedBundles();
            break;
        case Step::Settings:
            break;
    }
    Log("retrying after the connection error");
    Run(_step);
}

}  // namespace Frontend
