#include "core/player/MainMenuState.h"

#include <string>

#include "backend/ConfigurationManager.h"
#include "content/ContentPostersLoader.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"

namespace Model::PlayerStates {

namespace {

void LoadMainMenu() {
    Engine::Current().scenes().LoadScene(static_cast<int>(Constants::System::Scene::MainMenu));
}

int CurrentSeasonNumber() {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    return storage != nullptr ? storage->GetCurrentSeasonNumber() : 1;
}

}  // namespace

std::shared_ptr<PostersLoader>& MainMenuState::Loader() {
    static std::shared_ptr<PostersLoader> loader;
    return loader;
}

namespace {

// The bundle manager and the downloaded-content record, unless a test installed its own loader.
std::shared_ptr<PostersLoader> CurrentLoader(const std::shared_ptr<PostersLoader>& installed) {
    static const std::shared_ptr<PostersLoader> content = std::make_shared<ContentPostersLoader>();
    return installed ? installed : content;
}

}  // namespace

void MainMenuState::SetPostersLoader(std::shared_ptr<PostersLoader> loader) {
    Loader() = std::move(loader);
}

void MainMenuState::onEnter() {
    const int seasonNumber = CurrentSeasonNumber();
    const SeasonConfig* season = GameCore::config().GetSeasonConfig(seasonNumber);
    std::shared_ptr<PostersLoader> loader = CurrentLoader(Loader());
    if (season == nullptr) {
        // Without a season there are no posters to wait for; the menu shows what it has.
        Dbg::Log("[MainMenuState] :: onEnter :: no configuration for season " +
                     std::to_string(seasonNumber),
                 Dbg::Red);
        LoadMainMenu();
        return;
    }
    if (loader->IsPostersLoaded(*season)) {
        LoadMainMenu();
        return;
    }
    loader->ShowBlocker();
    // Weak: the loader keeps this callback until the load ends, which may be never. The season
    // configuration lives for the process, so the pointer stays valid.
    std::weak_ptr<PostersLoader> weakLoader = loader;
    loader->LoadPosters(*season, [weakLoader, season] {
        std::shared_ptr<PostersLoader> done = weakLoader.lock();
        if (!done) {
            return;
        }
        done->HideBlocker();
        LoadMainMenu();
        done->RecordPostersLoaded(*season);
    });
}

}  // namespace Model::PlayerStates
