// The episode player headless over a long generated build: entering and processing nodes (lines,
// branches that record a flag, comparisons) through the real screen, and one engine frame of the
// screen while a line types out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/GameData.h"
#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"
#include "core/base/SingletonRegistry.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/services/DataDirectory.h"
#include "story/graph/DialogueGraph.h"
#include "story/player/EpisodePlayerScene.h"
#include "story/player/EpisodeView.h"

namespace {

constexpr int kNodes = 10000;

void Put(const std::string& name,
         const std::vector<std::tuple<std::string, Content::AssetKind, std::string>>& assets) {
    Content::BundleWriter writer(name);
    for (const auto& [path, kind, bytes] : assets) {
        writer.Add(path, kind, bytes);
    }
    auto read = Content::Bundle::FromBytes(writer.Write().bytes);
    GameCore::bundles().Bundles[name] = std::make_shared<Content::Bundle>(std::move(*read.bundle));
}

// Lines of Kai, each second one followed by a branch that sets a flag, each other one by a
// comparison of two relationships: kNodes nodes in all.
std::string LongBuild() {
    std::string nodes;
    auto id = [](int i) { return "n" + std::to_string(i); };
    for (int i = 0; i < kNodes; ++i) {
        if (!nodes.empty()) {
            nodes += ",";
        }
        const std::string next = i + 1 < kNodes ? id(i + 1) : std::string();
        const std::string out =
            next.empty() ? "" : R"(, "connections": {"output": [")" + next + "\"]}";
        switch (i % 4) {
            case 1:
                nodes += R"({"kind": "Branch", "id": ")" + id(i) +
                         R"(", "conditions": [{"call": "Set", "args": ["true", "flag)" +
                         std::to_string(i % 64) + R"("]}])" +
                         (next.empty() ? "" : R"(, "connections": {"pass": [")" + next + "\"]}") +
                         "}";
                break;
            case 3:
                nodes +=
                    R"({"kind": "ComparsionNode", "id": ")" + id(i) +
                    R"(", "data": [{"priority": 1, "param": "kai"}, {"priority": 2, "param": "leo"}])" +
                    (next.empty() ? ""
                                  : R"(, "connections": {"data 0": [")" + next +
                                        R"("], "data 1": [")" + next + "\"]}") +
                    "}";
                break;
            default:
                nodes +=
                    R"({"kind": "DialogueNode", "id": ")" + id(i) +
                    R"(", "character": "kai", "currentPose": "Casual", "currentEmotion": "Smile", "text": "Line )" +
                    std::to_string(i) + R"( of a long night at the villa, [NAME].")" + out + "}";
                break;
        }
    }
    return R"({"nodes": [)" + nodes + "]}";
}

// An engine, a storage document and the episode player open on the long build.
struct World {
    World() {
        dir = std::filesystem::temp_directory_path() / "encore-bench-episode-player";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Platform::DataDirectory::SetRoot(dir);
        engine = std::make_unique<Engine::Engine>();
        ::PlayerInfo::Get().Storage =
            std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
        NewStorage& storage = *::PlayerInfo::Get().Storage;
        storage.SetCurrentSeasonNumber(1);
        storage.FindSeason("s0")->Name.SetValue("Mia");
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        engine->DontDestroyOnLoad(gameManager);
        using Content::AssetKind;
        Put("characters_s1",
            {{"characters/kai.json", AssetKind::CharacterInfo, R"({"Name": "Kai"})"},
             {"markers/Markers_s1.asset", AssetKind::Markers,
              R"({"MarkersList": [], "FloatList": ["kai", "leo"]})"}});
        Put("episode 1", {{"builds/Start.json", AssetKind::StoryBuild, LongBuild()}});
        Model::Scenes::EpisodePlayerScene::Register(engine->scenes());
        engine->scenes().LoadScene(Model::Scenes::EpisodePlayerScene::kBuildIndex);
        engine->RunFrames(2);
        view = engine->FindObjectOfType<Model::Scenes::EpisodeView>();
    }
    ~World() {
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::DataDirectory::SetRoot({});
        std::filesystem::remove_all(dir);
    }
    // Back to the first line of the build.
    void Restart() {
        auto& build = *view->Model->Build;
        build.Init("");
        view->SetInfo(*build.State());
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine::Engine> engine;
    Model::Scenes::EpisodeView* view = nullptr;
};

// Each iteration moves on from a line: the branch or comparison after it and the next line are
// entered and processed, two nodes.
void BM_EnterNodes(benchmark::State& state) {
    World world;
    if (world.view == nullptr || world.view->Model->Build == nullptr) {
        state.SkipWithError("the episode player did not open");
        return;
    }
    int64_t nodes = 0;
    for (auto _ : state) {
        const auto* before = world.view->Model->Build->State();
        world.view->MoveNext(-1);
        if (world.view->Model->Build->State() == before) {
            state.PauseTiming();
            world.Restart();
            state.ResumeTiming();
            continue;
        }
        nodes += 2;
    }
    state.SetItemsProcessed(nodes);
}
BENCHMARK(BM_EnterNodes);

// One frame of the open screen while a line types out at the first autoplay speed.
void BM_FrameWhileTyping(benchmark::State& state) {
    World world;
    if (world.view == nullptr || world.view->Model->Build == nullptr) {
        state.SkipWithError("the episode player did not open");
        return;
    }
    world.view->Model->PrintSpeed = 0.0075f;
    world.view->_adaptedNode->SetInfo();
    for (auto _ : state) {
        world.engine->Step(1.0f / 60.0f);
        if (!world.view->TextIsWriting && world.view->AllowInputs) {
            state.PauseTiming();
            world.view->_adaptedNode->SetInfo();  // the same line again
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameWhileTyping);

}  // namespace

BENCHMARK_MAIN();
