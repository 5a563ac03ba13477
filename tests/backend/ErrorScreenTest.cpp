// The connection error screen: shown once however many notifications arrive, filled with the
// remote texts of the current error code, and closed by its retry button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/ConfigurationManager.h"
#include "backend/ErrorHandler.h"
#include "backend/ErrorObserver.h"
#include "backend/InternetErrorScene.h"
#include "backend/NewInternetManager.h"
#include "backend/Options.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/services/FakeHttp.h"

namespace {

// Trouble reported to the request manager reaches the observer, which loads the InternetError
// scene on top of the current one; the scene's ErrorHandler then shows the texts for the current
// code. Loading takes frames, so the tests run some before they look.
class ErrorScreenTest : public CoreFixture {
protected:
    ErrorScreenTest() {
        InternetErrorScene::Register(engine->scenes());
        engine->scenes().sceneLoaded.Add([this](Engine::Scene& scene, Engine::LoadSceneMode mode) {
            if (scene.name == "InternetError") {
                ++loads;
                EXPECT_EQ(mode, Engine::LoadSceneMode::Additive);
            }
        });
        GameCore::config()._errorConfig = {{0, "No internet", "Check your connection"},
                                           {3, "Server is resting", "Try again later"}};
        // Has to be set before InitServerRequestMap, because the map holds complete addresses that
        // begin with it.
        GameCore::config()._serverUrl = "http://backend.test";
        server().InitServerRequestMap();
        server().SetHttp(&http);
        server().Attach(&observer);
    }
    ~ErrorScreenTest() override {
        // The engine belongs to the base class and would otherwise be destroyed after observer and
        // http, which are members here. Detaching and resetting now lets it go while both still
        // exist.
        server().Detach(&observer);
        engine.reset();
    }

    static NewInternetManager& server() { return GameCore::server(); }
    Libs::ErrorHandler* Handler() const { return engine->FindObjectOfType<Libs::ErrorHandler>(); }
    // Compares whole lines, so a message with anything added to it is not counted.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    Platform::FakeHttp http{[this](std::function<void()> work) { engine->Post(std::move(work)); }};
    Observer::ErrorObserver observer;
    int loads = 0;
};

TEST_F(ErrorScreenTest, PostingOfflineShowsTheScreenOnceWithTheTextsOfItsCode) {
    Platform::Network::SetReachability(Platform::NetworkReachability::NotReachable);
    // All three posts happen before a frame has run, so the observer must remember that it has
    // already asked for the screen, not wait until the scene is there.
    for (int i = 0; i < 3; ++i) {
        server().PostRequest(RequestType::Read, "u1",
                             Options{true, std::nullopt, false, std::nullopt}, {}, false);
    }
    engine->RunFrames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Count("InternetManager show pop-up error window"), 1);
    EXPECT_TRUE(http.sent().empty());
    ASSERT_NE(Handler(), nullptr);
    EXPECT_EQ(Handler()->TopText->text(), "No internet");
    EXPECT_EQ(Handler()->BodyText->text(), "Check your connection");
}

TEST_F(ErrorScreenTest, RetryClosesTheScreenAndTheNextTroubleShowsItAgain) {
    server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
    engine->RunFrames(2);
    ASSERT_NE(Handler(), nullptr);
    EXPECT_EQ(Handler()->TopText->text(), "Server is resting");

    // The button is found by its name in the loaded scene, so the screen has to be up before the
    // tap.
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    engine->RunFrames(1);
    EXPECT_EQ(engine->scenes().GetSceneByName("InternetError"), nullptr);
    EXPECT_EQ(Count("InternetManager close pop-up error window"), 1);
    // The flag has to fall back to false here, since the second part of the test expects a new
    // notification to load the scene again.
    EXPECT_FALSE(observer._isLoaded);

    server().SetErrorCode(InternetErrorCode::InternetIsNotConnected);
    engine->RunFrames(2);
    EXPECT_EQ(loads, 2);
}

TEST_F(ErrorScreenTest, ACodeWithoutRemoteTextsKeepsTheTextsOfTheScene) {
    // Removes the texts set in the constructor, so the lookup for the code finds nothing and the
    // scene's own "No connection" must remain.
    GameCore::config()._errorConfig.clear();
    server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
    engine->RunFrames(2);
    ASSERT_NE(Handler(), nullptr);
    EXPECT_EQ(Handler()->TopText->text(), "No connection");
}

}  // namespace
