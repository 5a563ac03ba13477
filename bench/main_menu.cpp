// One engine frame of the main menu with its routines and counters running: the season wheel's
// cards moving (a roll every second), the ticket counter's refill countdown and the free gem's
// countdown shown, the calendar of a 42-episode season built, and the preloader texts idle. The
// target is well under 1 % of a 60 Hz frame (166 microseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "content/NewBundlesManager.h"
#include "content/PostersLoader.h"
#include "core/base/GameCore.h"
#include "core/base/Observer.h"
#include "core/base/SingletonRegistry.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"
#include "menus/mainmenu/MainMenuScene.h"
#include "menus/mainmenu/MainMenuView.h"
#include "menus/mainmenu/SeasonWindow.h"
#include "menus/wheel/EpisodesWheel.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/services/DataDirectory.h"

namespace {

// Times one engine step of an open main menu. World prepares everything the menu needs (a data
// directory, player storage, bundles made in memory, the scene and the player state) and runs the
// first frames; BM_MainMenuFrame then only steps that engine and rolls the wheel at intervals.
// Much of the set-up lives in process-wide objects such as PlayerInfo and GameCore, so World has
// to outlive the loop, and its destructor takes things down in a fixed order.
constexpr float kFrame = 1.0f / 60.0f;
// At 1/60 s a frame, 60 frames are one second of game time. The cost of a roll is thus averaged
// over 60 iterations.
constexpr int kFramesPerRoll = 60;

// Reports every season's posters as loaded and calls done before LoadPosters returns, so opening
// the menu never waits for pictures.
class LoadedPosters : public PostersLoader {
public:
    bool IsPostersLoaded(const SeasonConfig&) override { return true; }
    void ShowBlocker() override {}
    void HideBlocker() override {}
    void LoadPosters(const SeasonConfig&, std::function<void()> done) override { done(); }
    void RecordPostersLoaded(const SeasonConfig&) override {}
};

// Answers every upload at once.
class AnsweringObserver : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>& callback) override {
        // Calling an empty std::function throws, so an update without a callback is passed over.
        if (callback) {
            callback();
        }
    }
};

// Writes the texts into a bundle, parses the resulting bytes and registers the bundle under its
// name, replacing an earlier one of that name.
void Put(const std::string& name, const std::vector<std::pair<std::string, std::string>>& texts) {
    Content::BundleWriter writer(name);
    for (const auto& [path, text] : texts) {
        writer.Add(path, Content::AssetKind::Text, text);
    }
    auto read = Content::Bundle::FromBytes(writer.Write().bytes);
    GameCore::bundles().Bundles[name] = std::make_shared<Content::Bundle>(std::move(*read.bundle));
}

struct World {
    World() {
        dir = std::filesystem::temp_directory_path() / "encore-bench-main-menu";
        // The path is the same in every run, so anything left by a run that did not finish is
        // removed before the menu can read it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Set before the engine and the player data are created, so that paths they take from
        // DataDirectory lie in the temporary folder.
        Platform::DataDirectory::SetRoot(dir);
        engine = std::make_unique<Engine::Engine>();
        PlayerInfo& info = PlayerInfo::Get();
        info.Storage = std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
        // PlayerInfo is given the address of a member of World, which is why the destructor
        // detaches it first.
        info.Attach(&uploads);
        NewStorage& storage = *info.Storage;
        storage.current_season.SetValue("s3");
        storage.FindSeason("s3")->current_episode.SetValue("episode 20");
        storage.tickets.SetValue(0);
        storage.gem_per_video_new.SetValue(0);
        // Respawn times are built from whole seconds, so the fraction is dropped: 12:00:05.7
        // becomes 12:00:05.
        const auto now = std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow());
        storage.SetTicketsRespawnTime(DateTime::FromSysSeconds(now));
        storage.SetGemPerVideoRespawnNew(DateTime::FromSysSeconds(now));
        // Has to agree with the loop below, which writes one description for each of the episodes
        // 1 to 42.
        GameCore::config().episodes_s3_count = 42;
        std::vector<std::pair<std::string, std::string>> descriptions;
        for (int n = 1; n <= 42; ++n) {
            descriptions.emplace_back("descriptions/s3/episode " + std::to_string(n) + ".txt",
                                      "Night " + std::to_string(n) + " at the villa.");
        }
        Put("posters_s3", descriptions);
        Put("season posters", {{"readme.txt", "no pictures"}});
        GameCore::bundles().Manifest = std::make_shared<Content::AssetBundleManifest>();
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        auto& players = gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        engine->DontDestroyOnLoad(gameManager);
        Menus::MainMenuScene::Register(engine->scenes());
        // The scene and the posters loader are in place before the transition, because entering
        // the state may need both.
        Model::PlayerStates::MainMenuState::SetPostersLoader(std::make_shared<LoadedPosters>());
        players._player->TransitionTo(std::make_shared<Model::PlayerStates::MainMenuState>());
        engine->RunFrames(2);
        // Looked up only after two frames have run; if no view exists by then the pointer is null,
        // which the benchmark checks.
        view = engine->FindObjectOfType<Menus::MainMenuView>();
    }
    ~World() {
        PlayerInfo::Get().Detach(&uploads);
        Model::PlayerStates::MainMenuState::SetPostersLoader(nullptr);
        // Destroyed by hand while the singletons still exist; left to member destruction, the
        // engine would go after DropAll. The folder is removed last, once nothing here can still
        // be using it.
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::DataDirectory::SetRoot({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    AnsweringObserver uploads;
    std::unique_ptr<Engine::Engine> engine;
    // Not owned: the view belongs to the engine and must not be used after the engine is reset.
    Menus::MainMenuView* view = nullptr;
};

void BM_MainMenuFrame(benchmark::State& state) {
    World world;
    if (world.view == nullptr || world.view->seasonWindow == nullptr) {
        state.SkipWithError("the main menu did not open");
        return;
    }
    // Done before the loop, so building the calendar is not timed, only the frames that run with
    // it in place.
    world.view->GenerateEpisodes(3);
    Menus::EpisodesWheel& wheel = *world.view->seasonWindow->episodeWheel;
    int frame = 0;
    for (auto _ : state) {
        // The counter is raised before the test, so the first roll comes in the 60th iteration and
        // a run shorter than that has none.
        if (++frame % kFramesPerRoll == 0) {
            wheel.RollDown();  // part of the frame: a player's swipe lands in one
        }
        world.engine->Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainMenuFrame);

}  // namespace

BENCHMARK_MAIN();
