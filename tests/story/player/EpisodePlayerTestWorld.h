// The episode player scene opened for real over a small story: a persistent "GameManager" with
// the player, the season's characters (Kai, the heroine) and markers, an episode bundle holding
// the build under test, and helpers that read lines, tap and wait on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Text.h"
#include "story/appearance/HeroineBundles.h"
#include "story/graph/DialogueGraph.h"
#include "story/loading/ContentText.h"
#include "story/player/EpisodePlayerScene.h"
#include "story/player/EpisodeView.h"

namespace Model::Scenes::Testing {

using Content::AssetKind;

class EpisodePlayerWorld : public Customisation::Testing::HeroineWorld {
protected:
    EpisodePlayerWorld() {
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        engine->DontDestroyOnLoad(gameManager);
        EpisodePlayerScene::Register(engine->scenes());
        Load("characters_s1",
             {{"characters/kai.json", AssetKind::CharacterInfo, R"({"Name": "Kai"})"},
              {"characters/player.json", AssetKind::CharacterInfo,
               R"({"Name": "Player", "isPlayer": true})"},
              {"markers/Markers_s1.asset", AssetKind::Markers,
               R"({"MarkersList": ["met_kai"], "FloatList": ["kai", "leo"]})"}});
        Storage().SetCurrentSeasonNumber(1);
        Season().Name.SetValue("Mia");
        Storage().diamonds.SetValue(10);
    }

    // Opens the screen on `nodes` (the JSON node list of the build "Start" of episode 1).
    // `other` is a second build, "Date", for connectors.
    void Open(const std::string& nodes, const std::string& other = {}) {
        std::vector<Customisation::Testing::FixtureAsset> assets = {
            {"builds/Start.json", AssetKind::StoryBuild, R"({"nodes": [)" + nodes + "]}"}};
        if (!other.empty()) {
            assets.push_back(
                {"builds/Date.json", AssetKind::StoryBuild, R"({"nodes": [)" + other + "]}"});
        }
        assets.insert(assets.end(), episodeArt.begin(), episodeArt.end());
        const std::string episode = Text(Season().current_episode);
        Load(episode.empty() ? "episode 1" : episode, assets);
        engine->scenes().LoadScene(EpisodePlayerScene::kBuildIndex);
        engine->RunFrames(2);
        // The newest view: a screen opened before may not be gone yet.
        const auto views = engine->FindObjectsOfType<EpisodeView>();
        view = views.empty() ? nullptr : views.back();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Model, nullptr);
        for (const std::string& line : log) {
            if (line.find("LoadBuild") != std::string::npos ||
                line.find("InitView") != std::string::npos) {
                ADD_FAILURE() << line;
            }
        }
        ASSERT_NE(view->Model->Build, nullptr);
    }

    EpisodeModel& model() { return *view->Model; }
    std::string NodeId() const {
        const auto* node = view->Model->Build->State();
        return node != nullptr ? node->id : std::string("<none>");
    }
    // Runs frames until the current line is fully shown and waits for a tap (at most 10 s).
    void ReadLine() {
        for (int frame = 0; frame < 600; ++frame) {
            if (view->AllowInputs && !view->TextIsWriting) {
                return;
            }
            engine->RunFrames(1);
        }
        ADD_FAILURE() << "the line at " << NodeId() << " never finished";
    }
    bool Tap(const char* name = "DialogueArea") { return Engine::Input::Tap(*engine, name); }
    // Reads the current line and taps past it, then lets the animator settle.
    void ReadAndTap() {
        ReadLine();
        EXPECT_TRUE(Tap());
        engine->RunFor(1.0);
    }
    std::string Phrase() const { return view->CharacterPhraseArea->text(); }

    EpisodeView* view = nullptr;
    // Images the episode's bundle carries besides its builds.
    std::vector<Customisation::Testing::FixtureAsset> episodeArt;
};

// Answers every upload at once, so that completion actions run.
class AnsweringObserver : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>& callback) override {
        if (callback) {
            callback();
        }
    }
};

// A line of Kai (no answers) `id` leading to `next`.
inline std::string KaiLine(const std::string& id, const std::string& text,
                           const std::string& next = {}) {
    std::string json =
        R"({"kind": "DialogueNode", "id": ")" + id +
        R"(", "character": "kai", "currentPose": "Casual", "currentEmotion": "Smile", "text": ")" +
        text + "\"";
    if (!next.empty()) {
        json += R"(, "connections": {"output": [")" + next + "\"]}";
    }
    return json + "}";
}

}  // namespace Model::Scenes::Testing
