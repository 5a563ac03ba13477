// Saving behind the blocker before a screen goes on: on once the backend has the document, and
// a dropped upload (no network) made again after the connection error screen's retry.
#include <gtest/gtest.h>

#include "backend/AccountFixture.h"
#include "backend/ErrorObserver.h"
#include "backend/InternetErrorScene.h"
#include "backend/SaveThenContinue.h"
#include "core/base/SystemConstants.h"
#include "data/NewStorage.h"
#include "platform/engine/Input.h"

namespace {

using Platform::FakeHttp;

// These tests change the player's data, start a save that must reach the backend, and count how
// often the screen goes on. The blocker opens as the save starts; pumping then either delivers the
// answer and continues, or drops the upload and shows the error screen. Each retry tap makes the
// upload again until one succeeds. The attached error observer is what links the manager's error
// code to that screen.
class SaveThenContinueTest : public AccountFixture {
protected:
    SaveThenContinueTest() {
        InternetErrorScene::Register(engine->scenes());
        server().Attach(&errorScreen);
        EXPECT_TRUE(info().LoadFromJSON(R"({"data":{"id":"p","diamonds":1}})").Ok());
        // Clears the change marks left by loading, so only the change made in a test is uploaded.
        info().SaveToJSON(true);
        answer = [](const std::string&, const std::string&) {
            return std::optional(FakeHttp::Ok("true"));
        };
    }
    // The observer is a member of this class and is destroyed before the inherited engine, so the
    // manager must let go of it first.
    ~SaveThenContinueTest() override { server().Detach(&errorScreen); }

    static bool BlockerOpen() { return GameCore::windowManager().IsBlockerOpen(); }
    bool ErrorScreenUp() const {
        return engine->scenes().GetSceneByName(Constants::System::kInternetErrorScene) != nullptr;
    }
    void SaveAChange() {
        // Adding one makes a real change to upload: diamonds go from the loaded 1 to 2.
        info().Storage->diamonds.SetValue(info().Storage->diamonds.Value() + 1);
        SaveThenContinue::Start([this] { ++continued; });
    }
    static void SetOnline(bool online) {
        Platform::Network::SetReachability(
            online ? Platform::NetworkReachability::ReachableViaLocalAreaNetwork
                   : Platform::NetworkReachability::NotReachable);
    }

    Observer::ErrorObserver errorScreen;
    // A count and not a flag, so continuing twice would be noticed.
    int continued = 0;
};

TEST_F(SaveThenContinueTest, TheBlockerStaysUpUntilTheBackendAnswersThenTheScreenGoesOn) {
    SaveAChange();
    // No pump has run yet, so the blocker is opened by the call itself.
    EXPECT_TRUE(BlockerOpen());
    EXPECT_EQ(continued, 0);
    Pump();
    EXPECT_FALSE(BlockerOpen());
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SaveThenContinueTest, ADroppedUploadClosesTheBlockerAndIsMadeAgainOnEachRetry) {
    SetOnline(false);
    SaveAChange();
    Pump();
    EXPECT_FALSE(BlockerOpen()) << "the player reaches the error screen";
    EXPECT_TRUE(ErrorScreenUp());
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(http.sent().empty());

    // A retry while still offline drops the upload again and brings the screen back.
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    Pump();
    EXPECT_TRUE(ErrorScreenUp());
    EXPECT_EQ(continued, 0);

    // Being online again does not resend anything; the upload waits for the tap.
    SetOnline(true);
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    Pump();
    EXPECT_FALSE(ErrorScreenUp());
    EXPECT_FALSE(BlockerOpen());
    EXPECT_EQ(continued, 1);
    // Three attempts were made, but the two offline ones never reached the fake.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NE(Sent()[0].find(R"("diamonds":2)"), std::string::npos) << Sent()[0];

    // Later trouble does not bring the finished save back.
    SetOnline(false);
    // Brings the error screen up with no save pending, so the following retry has nothing to
    // repeat.
    server().SetErrorCode(InternetErrorCode::InternetIsNotConnected);
    Pump();
    SetOnline(true);
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    Pump();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Sent().size(), 1u);
}

}  // namespace
