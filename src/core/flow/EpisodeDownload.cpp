// The episode download and its restart after the connection error screen.
#include "core/flow/EpisodeDownload.h"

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
    Dbg::Log("[EpisodeDownload] :: " + text, color);
}

// A service callback that completes `done`.
std::function<void()> Completer(const Engine::Completion<>& done) {
    // The completion is captured by copy, so the callback does not refer to a local of the
    // coroutine that waits for it.
    return [done] { done.Complete(); };
}

}  // namespace

// Subscribes before the first attempt starts, so that an error screen closed at any point of it is
// noticed. The handler captures this object, which is why OnDestroy has to remove it.
void EpisodeDownload::Start() {
    _unloadToken = Engine::Current().scenes().sceneUnloaded.Add([this](Engine::Scene& s) {
        if (s.name == Constants::System::kInternetErrorScene) {
            OnErrorScreenClosed();
        }
    });
    Run(Step::Content);
}

void EpisodeDownload::OnDestroy() {
    _attemptScope.Cancel();
    // A zero token means that nothing is subscribed, and at shutdown the engine may already be
    // gone, so both are checked before the scene signal is touched.
    if (_unloadToken != 0 && Engine::Engine::HasCurrent()) {
        Engine::Current().scenes().sceneUnloaded.Remove(_unloadToken);
    }
    _unloadToken = 0;
}

void EpisodeDownload::Run(Step step) {
    // Each attempt gets its own scope. Replacing the old scope before starting the new routine
    // keeps two attempts from working on _step and _episodeBundle at the same time.
    _attemptScope = Engine::RoutineScope(*this);
    _attemptScope.Start(RunFrom(step));
}

// Walks the steps by their numeric value: Content (0) that returns true becomes 0 + 1 = 1, Entry,
// and the loop ends after Entry. A new step therefore has to be declared at its place in the
// running order, and the end test has to name the last one. _step is set before the step runs, so
// OnErrorScreenClosed knows where the attempt stood.
Engine::Routine EpisodeDownload::RunFrom(Step step) {
    while (true) {
        _step = step;
        const bool goesOn = co_await RunStep(step);
        if (!goesOn || step == Step::Entry) {
            co_return;
        }
        step = static_cast<Step>(static_cast<int>(step) + 1);
    }
}

Engine::Task<bool> EpisodeDownload::RunStep(Step step) {
    switch (step) {
        case Step::Content:
            co_return co_await DownloadContent();
        case Step::Entry:
            // Entry reports true however EnterEpisode ended; RunFrom stops after this step in
            // either case.
            co_await EnterEpisode();
            break;
    }
    co_return true;
}

void EpisodeDownload::Show(const std::string& text) {
    Log(text);
    if (status != nullptr) {
        status->SetText(text);
    }
}

std::string EpisodeDownload::CurrentEpisodeBundle() {
    const Model::Scenes::EpisodeModel model;
    return NewBundlesManager::EpisodeBundleName(model.CurrentSeason(), model.CurrentEpisode());
}

std::string EpisodeDownload::CurrentEpisodeTitle() {
    const Model::Scenes::EpisodeModel model;
    return "episode " + std::to_string(model.CurrentEpisodeInt()) + " of season " +
           std::to_string(model.CurrentSeason());
}

Engine::Task<bool> EpisodeDownload::DownloadContent() {
    // The name is read once per download and kept, so that the manifest check, the download and
    // EnterEpisode all speak of the same bundle. A retry passes here again and picks up the
    // document's position at that time.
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
        bundles.LoadManifests(_episodeBundle,
                              [read](std::vector<std::string>) { read.Complete(); });
        co_await read;
    }
    co_return co_await DownloadEpisodeIfOut();
}

Engine::Task<bool> EpisodeDownload::DownloadEpisodeIfOut() {
    NewBundlesManager& bundles = GameCore::bundles();
    // With no manifest the list holds just the wanted bundle, so the search below succeeds and the
    // download is tried. A manifest that could not be read is thus not mistaken for an episode
    // that is not out yet.
    const std::vector<std::string> listed = bundles.Manifest != nullptr
                                                ? bundles.Manifest->GetAllAssetBundles()
                                                : std::vector<std::string>{_episodeBundle};
    if (std::find(listed.begin(), listed.end(), _episodeBundle) == listed.end()) {
        // Not a connection fault: the story so far has been told.
        Show("That is the story so far: " + CurrentEpisodeTitle() + " is not out yet.");
        if (progress != nullptr) {
            progress->gameObject().SetActive(false);  // nothing to download
        }
        // False ends RunFrom here, so Entry is not reached for an episode that has no bundle.
        co_return false;
    }
    // Progress may be reported after this component is destroyed. The weak reference then yields
    // null and the report is dropped.
    Engine::WeakRef<EpisodeDownload> self(this);
    auto onProgress = [self](float amount) {
        if (EpisodeDownload* sequence = self.Get(); sequence && sequence->progress) {
            sequence->progress->fillAmount = amount;
        }
    };
    const Engine::Completion<> loaded;
    bundles.LoadEpisode(_episodeBundle, onProgress, Completer(loaded));
    co_await loaded;
    co_return true;
}

// Enters the player only when the bundle is present, has the build a launch jump asks for, and a
// PlayerManager exists. Each failed check returns without a transition and leaves the loading
// screen up.
Engine::Routine EpisodeDownload::EnterEpisode() {
    if (GameCore::bundles().FindBundle(_episodeBundle) == nullptr) {
        // Reported as loaded but absent: treat it as the failed download it is.
        Log("bundle \"" + _episodeBundle + "\" is missing after its download", Dbg::Red);
        // _step is already Entry here. When the connection error screen closes,
        // OnErrorScreenClosed moves it back to Content, so the bundle is requested again.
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

bool EpisodeDownload::HasJumpBuild(const Content::Bundle& episode) {
    StartupServices* services = StartupServices::FromGameManager();
    // Without start-up services or a requested jump there is no build to look for, so every
    // episode passes.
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

// Both steps restart at Content: a failure in Entry means the bundle has to be fetched again, and
// Entry alone would only look for it.
void EpisodeDownload::OnErrorScreenClosed() {
    switch (_step) {
        case Step::Entry:
            _step = Step::Content;
            [[fallthrough]];
        case Step::Content:
            break;
    }
    Log("retrying after the connection error");
    Run(_step);
}

}  // namespace Flow
