// The character builder opened for real, as the first episode's end node opens it: a persistent
// "GameManager" with the player, the season's customisation bundle (three races, three hair
// styles, dresses, two tattoos with their previews) and markers, a backend that answers each
// save when the test says so, and stand-ins for the screens the builder leaves to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/ProductLogManager.h"
#include "content/PostersLoader.h"
#include "core/player/CharacterBuilderState.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "customisation/CharacterBuilderScene.h"
#include "customisation/CharacterBuilderView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Image.h"
#include "platform/services/AnalyticsLog.h"
#include "story/appearance/HeroineBundles.h"

namespace Customisation::Testing {

using Content::AssetKind;

// Keeps each save's callback until the test answers it, as the backend's answer would.
class HeldUploads : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>& callback) override {
        // A save without a callback expects no answer and is not kept, so the size of `pending`
        // counts just the saves somebody is waiting on.
        if (callback) {
            pending.push_back(callback);
        }
    }
    void AnswerAll() {
        std::vector<std::function<void()>> answered;
        // The list is emptied before the calls. A callback may save again and push to `pending`,
        // which would break a loop over that same vector; such a save waits for the next
        // AnswerAll.
        answered.swap(pending);
        for (const auto& callback : answered) {
            callback();
        }
    }
    std::vector<std::function<void()>> pending;
};

// Main-menu posters count as loaded, so that the menu opens at once.
class LoadedPosters : public PostersLoader {
public:
    bool IsPostersLoaded(const SeasonConfig&) override { return true; }
    void ShowBlocker() override {}
    void HideBlocker() override {}
    // The callback is dropped, which holds up nobody as long as IsPostersLoaded answers true.
    void LoadPosters(const SeasonConfig&, std::function<void()>) override {}
    void RecordPostersLoaded(const SeasonConfig&) override {}
};

class CharacterBuilderWorld : public HeroineWorld {
protected:
    // Differs from the "Start" set in the constructor, so a test can see from current_build
    // whether the season has moved on.
    static constexpr const char* kNextBuild = "Villa";

    CharacterBuilderWorld() {
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        // Entries in the shared log outlive a test; a leftover would upset the tests that count
        // them.
        Platform::AnalyticsLog::ResetShared();
        gameManager.AddComponent<ProductLogManager>();
        // The tests change scenes, and an ordinary object would go with the scene it was made in,
        // taking the player along.
        engine->DontDestroyOnLoad(gameManager);
        CharacterBuilderScene::Register(engine->scenes());
        for (const auto& [index, name] :
             {std::pair{3, "EpisodePlayer"}, std::pair{2, "MainMenu"}}) {
            const std::string marker = std::string(name) + " opened";
            // The scene is built long after this loop has ended, so the lambda keeps its own copy
            // of the marker. A test then finds the scene by that object, for example "MainMenu
            // opened".
            engine->scenes().Register(
                index, name, [marker](Engine::Scene&) { Engine::Current().CreateObject(marker); });
        }
        Model::PlayerStates::MainMenuState::SetPostersLoader(std::make_shared<LoadedPosters>());
        GameCore::playerInfo().Attach(&uploads);
        // The order of the bodies is the order in which the race carousel is expected to run. The
        // number after a tattoo's dash is its price: rose costs 15 and star 0.
        Load("customization_s3", {{"heroine/body/European.png"},
                                  {"heroine/body/Latin.png"},
                                  {"heroine/body/Asian.png"},
                                  {"heroine/faces/european/Basic.png"},
                                  {"heroine/faces/latin/Basic.png"},
                                  {"heroine/faces/asian/Basic.png"},
                                  {"heroine/hair/hair_0.png"},
                                  {"heroine/hair/hair_1.png"},
                                  {"heroine/hair/hair_2.png"},
                                  {"dresses/Casual.png"},
                                  {"dresses/Swims.png"},
                                  {"dresses/Sundress.png"},
                                  {"dresses/Gown_Premium.png"},
                                  {"dresses/Jumpsuit.png"},
                                  {"heroine/tattoos/rose-15.png"},
                                  {"heroine/tattoos/star-0.png"},
                                  {"heroine/tattoos/preview/rosePreview.png"},
                                  {"heroine/tattoos/preview/starPreview.png"}});
        // The gown in DefaultClothes names this same marker; the two have to agree for its story
        // flag to be found.
        Load("characters_s3", {{"markers/Markers_s3.asset", AssetKind::Markers,
                                R"({"MarkersList": ["wore_gown"], "FloatList": []})"}});
        // Enough for one 15-gem item but not for two; tests that buy more, or must fall short, set
        // their own amount.
        Storage().diamonds.SetValue(20);
        Season().current_build.SetValue(std::string("Start"));
    }
    ~CharacterBuilderWorld() override {
        // `uploads` is destroyed with this class while the player info is shared, so it must not
        // stay attached.
        GameCore::playerInfo().Detach(&uploads);
        Model::PlayerStates::MainMenuState::SetPostersLoader(nullptr);
        Platform::AnalyticsLog::ResetShared();
    }

    // Opens the builder with the dresses the end node offers.
    void Open(std::vector<Dialogue::Clothes> clothes = DefaultClothes()) {
        // Goes through the player's own transition, so the state that loads the scene is the one
        // the tests later look for.
        Player().TransitionTo(std::make_shared<Model::PlayerStates::CharacterBuilderState>(
            "episode 1", kNextBuild, std::move(clothes)));
        engine->RunFrames(4);  // the load, then the animator's first step
        view = engine->FindObjectOfType<CharacterBuilderView>();
        // ASSERT macros return from the function they stand in, so the helpers that use them have
        // to return void.
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Model, nullptr);
    }

    // Image, price and story marker. The order matters: the first is worn on arrival, and one step
    // either way from it gives the gown or the jumpsuit.
    static std::vector<Dialogue::Clothes> DefaultClothes() {
        return {{"Sundress", 0, ""}, {"Gown_Premium", 15, "wore_gown"}, {"Jumpsuit", 0, ""}};
    }

    Model::PlayerStates::Player& Player() {
        return *Managers::PlayerManager::PlayerManager::FromGameManager()->_player;
    }
    bool Tap(const std::string& name) {
        const bool tapped = Engine::Input::Tap(*engine, name);
        // The frame runs whether or not the tap landed, so the view has reacted by the time the
        // caller looks.
        engine->RunFrames(1);
        return tapped;
    }
    // Chooses (and lets the step's animation start) until the step is `step`.
    void ChooseUntil(const std::string& step) {
        // Four taps lead from race to first_look. The bound ends the loop if a step refuses to
        // move, for example for want of gems, and the check after it then reports where it stuck.
        for (int i = 0; i < 6 && view->CurrentState() != step; ++i) {
            ASSERT_TRUE(Tap("ChooseButton")) << view->CurrentState();
        }
        ASSERT_EQ(view->CurrentState(), step);
    }
    static std::string SpriteName(const Engine::Image* image) {
        // A missing image or sprite gives an empty name, so a comparison fails instead of
        // crashing.
        return image != nullptr && image->sprite != nullptr ? image->sprite->name : "";
    }
    bool Shown(const Engine::GameObject* object) const {
        // activeSelf tells only about the object itself. A widget whose parent is switched off is
        // not visible either, so the walk goes up to the root.
        for (; object != nullptr; object = object->parent()) {
            if (!object->activeSelf()) {
                return false;
            }
        }
        return true;
    }
    bool Shown(const Engine::Component* widget) const {
        // The null check belongs here: the other overload takes null for the end of the walk and
        // answers true.
        return widget != nullptr && Shown(&widget->gameObject());
    }

    HeldUploads uploads;
    // Null until Open sets it, and replaced by each further Open; it is not owned here.
    CharacterBuilderView* view = nullptr;
};

}  // namespace Customisation::Testing
