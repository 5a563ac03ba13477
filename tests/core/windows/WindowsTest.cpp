// Global windows (one shown at a time, the rest queued), local window handlers, the blocker and
// the error window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/GameCore.h"
#include "core/windows/EmptyWindow.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/LocalWindowsHandler.h"
#include "core/windows/WindowManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"
#include "platform/services/LogSink.h"

namespace {

// The two types add nothing to EmptyWindow; the tests need them only to be distinct, because
// windows are asked for by type.
class DealWindow : public EmptyWindow {};
class ShopWindow : public EmptyWindow {};

// The builder adds just the T component and no tweens, so a window made here has no effect to wait
// for and its Close finishes within the call.
template <typename T>
Engine::Prefab PlainWindow(std::string name) {
    return Engine::Prefab{std::move(name),
                          [](Engine::GameObject& root) { root.AddComponent<T>(); }};
}

// A window whose show and hide take 0.5 s.
Engine::Prefab TweenedShop() {
    return Engine::Prefab{"ShopWindow", [](Engine::GameObject& root) {
                              auto& tween = root.AddComponent<Engine::Tween>();
                              // The closing test depends on this length: it looks for the window
                              // 0.45 s and 0.55 s after Close, on either side of 0.5 s.
                              tween.duration = 0.5f;
                              // The callback does nothing because only the tween's running time
                              // matters to the tests.
                              tween.SetFloat(0, 1, [](float) {});
                              // The window keeps a plain pointer to the tween. Both are components
                              // of the same root, so neither has to own the other.
                              root.AddComponent<ShopWindow>().effectTweens.push_back(&tween);
                          }};
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The writer goes in before SetTemplates, which already logs while it sorts the templates;
        // the first test looks for that line.
        Platform::LogSink::SetWriter([this](std::string_view line) { log.emplace_back(line); });
        // Two templates carry a window. The third has a null builder, so its object gets no window
        // component and is the one expected to be dropped.
        manager().SetTemplates({PlainWindow<DealWindow>("DealWindow"), ErrorWindow::MakePrefab(),
                                Engine::Prefab{"NotAWindow", nullptr}});
    }
    // The writer holds `this`. Members die in reverse order, `log` before `engine`, so a line
    // logged while the engine goes down would otherwise be appended to a dead vector.
    void TearDown() override { Platform::LogSink::SetWriter({}); }

    WindowManager& manager() { return GameCore::windowManager(); }
    // Compares whole lines, colour tags included, so a changed colour or space counts as not
    // logged.
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    Engine::Engine engine;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(WindowsTest, TemplatesWithoutAWindowAreDroppedAndUnknownTypesGiveNone) {
    EXPECT_TRUE(Logged("<color=#FF0000>Incorrect window! Window is - NotAWindow</color>"));
    // Three templates went in through SetUp and the one without a window is gone. ShopWindow has
    // no template in this set, which is why opening it just below gives null.
    EXPECT_EQ(manager().AllWindows.size(), 2u);
    EXPECT_EQ(manager().OpenWindow<ShopWindow>(false, WindowBGPos::overAll, true), nullptr);
    EXPECT_TRUE(Logged("Cant find this window"));
}

TEST_F(WindowsTest, ASecondWindowWaitsForTheFirstAndShowsWhenItCloses) {
    DealWindow* deal = manager().OpenWindow<DealWindow>(false, WindowBGPos::underAll, true);
    ErrorWindow* error = manager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    ASSERT_NE(deal, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(deal->gameObject().activeSelf());
    EXPECT_FALSE(error->gameObject().activeSelf()) << "queued behind the deal";
    // The queued window is already created and parented under the layer for overAll while still
    // inactive; closing the first one only has to show it.
    EXPECT_EQ(error->gameObject().parent(), manager().wndPoses[1]);

    deal->Close();  // no tweens: closes at once and shows the next in the same call
    EXPECT_FALSE(deal->gameObject().activeSelf());
    EXPECT_TRUE(error->gameObject().activeSelf());
    EXPECT_EQ(manager().currentOpenedWindow.Get(), error);
    EXPECT_TRUE(manager().queueOpenWnd.empty());
}

TEST_F(WindowsTest, AWindowAskedForOnEveryFailureIsQueuedOnceAndShowsOnce) {
    DealWindow* deal = manager().OpenWindow<DealWindow>(false, WindowBGPos::underAll, true);
    ErrorWindow* error = nullptr;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Asks four times while the deal is open. The pointer from the last call is later compared
        // with the window that shows, so repeated requests must hand back the queued instance.
        error = manager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    }
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(manager().queueOpenWnd.size(), 1u);

    deal->Close();
    EXPECT_EQ(manager().currentOpenedWindow.Get(), error);
    EXPECT_TRUE(error->gameObject().activeSelf());
    error->Close();
    // Unlike the plain deal window, the error window closes over time, so the manager gives it up
    // only after the engine has run.
    engine.RunFor(0.3f);  // its fade out ends
    EXPECT_EQ(manager().currentOpenedWindow.Get(), nullptr);
    EXPECT_FALSE(error->gameObject().activeSelf());

    // The manager is not stuck: the next window shows at once.
    DealWindow* again = manager().OpenWindow<DealWindow>(false, WindowBGPos::underAll, true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->gameObject().activeSelf());
    EXPECT_EQ(manager().currentOpenedWindow.Get(), again);
}

TEST_F(WindowsTest, ClosingAScreensLocalWindowLeavesTheGlobalWindowOpen) {
    ErrorWindow* error = manager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    ASSERT_NE(error, nullptr);
    auto& shop = engine.CreateObject("Shop").AddComponent<ShopWindow>();
    // The handler gets pointers to windows that live on engine objects, and the shop is never
    // opened through the manager. Closing it must therefore not clear the manager's current
    // window.
    Handlers::LocalWindowsHandler handler({&shop});
    handler.OpenWindowByType<ShopWindow>();

    shop.Close();
    EXPECT_FALSE(shop.gameObject().activeSelf());
    EXPECT_EQ(manager().currentOpenedWindow.Get(), error);
    EXPECT_TRUE(error->gameObject().activeSelf());
}

TEST_F(WindowsTest, OpeningTheTypeOfTheCurrentWindowReturnsItAndQueuesNothing) {
    ErrorWindow* first = manager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    ErrorWindow* second = manager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    // Opening an open type is not an error: the caller gets the same instance, still active, and
    // can initialise it again.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_TRUE(manager().queueOpenWnd.empty());
}

TEST_F(WindowsTest, LockedWindowsDoNotOpen) {
    // With the lock set, a request is refused rather than queued for later: the result is null,
    // and no window becomes current.
    manager().lockWindowOpen = true;
    EXPECT_EQ(manager().OpenWindow<DealWindow>(false, WindowBGPos::overAll, true), nullptr);
    EXPECT_EQ(manager().currentOpenedWindow.Get(), nullptr);
}

TEST_F(WindowsTest, TweenedWindowsFinishClosingWhenTheirLongestTweenEnds) {
    // Replaces the fixture's templates, since those have none for ShopWindow.
    manager().SetTemplates({TweenedShop(), PlainWindow<DealWindow>("DealWindow")});
    ShopWindow* shop = manager().OpenWindow<ShopWindow>(false, WindowBGPos::overAll, true);
    DealWindow* deal = manager().OpenWindow<DealWindow>(false, WindowBGPos::overAll, true);
    // 0.6 s is longer than the 0.5 s tween, so the opening effect is over before Close starts the
    // closing one.
    engine.RunFor(0.6);
    shop->Close();
    EXPECT_TRUE(shop->closing);
    engine.RunFor(0.45);
    EXPECT_TRUE(shop->gameObject().activeSelf()) << "still playing its closing effect";
    EXPECT_FALSE(deal->gameObject().activeSelf());
    // 0.45 + 0.1 = 0.55 s since Close, past the tween's end. The shop hides only now, and the
    // queued deal shows in its place.
    engine.RunFor(0.1);  // crosses 0.5 s
    EXPECT_FALSE(shop->gameObject().activeSelf());
    EXPECT_TRUE(deal->gameObject().activeSelf());
    // The shop is hidden and the deal is current. A second Close must not run the closing steps
    // again, or it would take the deal down with it.
    shop->Close();
    EXPECT_EQ(manager().currentOpenedWindow.Get(), deal) << "closing a closed window does nothing";
}

TEST_F(WindowsTest, ErrorWindowShowsTheTextsOfItsCodeAndRetriesOncePerClose) {
    struct Case {
        ErrorCode code;
        const char* header;
        const char* description;
    };
    const Case cases[] = {
        {ErrorCode::ConnectionError, "Connection error",
         "Failed to establish connection with the server"},
        {ErrorCode::ProtocolError, "Protocol error", "Protocol error"},
        {ErrorCode::DataProcessingError, "Data processing error", "Data processing error"},
        {ErrorCode::WTFError, "Oops...", "Something went wrong... Sorry for that"},
    };
    for (const Case& c : cases) {
        // Counted afresh for each code, and captured by reference; both the click and the fade-out
        // happen before the pass ends.
        int retries = 0;
        auto* window = manager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
        ASSERT_NE(window, nullptr);
        window->Init(c.code, [&] { ++retries; });
        window->Init(c.code, [&] { ++retries; });  // initialised again: still one binding
        EXPECT_EQ(window->headerTextbox->text(), c.header);
        EXPECT_EQ(window->descTextbox->text(), c.description);
        EXPECT_TRUE(window->button->Click());
        // The retry runs inside the click. The same check after the fade-out makes sure that the
        // end of closing does not run it a second time.
        EXPECT_EQ(retries, 1) << c.header;
        engine.RunFor(0.25);  // its fade-out
        EXPECT_EQ(retries, 1) << c.header;
        EXPECT_FALSE(window->gameObject().activeSelf());
        EXPECT_EQ(manager().currentOpenedWindow.Get(), nullptr);
    }
}

TEST_F(WindowsTest, TheBlockerShowsTheLatestTextAndOneCloseHidesIt) {
    manager().OpenBlocker(BlockerText::LoadingUser);
    manager().OpenBlocker(BlockerText::DownloadingPosters);
    EXPECT_TRUE(manager().IsBlockerOpen());
    EXPECT_EQ(manager().UIBlockerText->text(), "Downloading Posters...");
    // Opens are not counted: two opens are undone by one close, and the second open only replaced
    // the text.
    manager().CloseBlocker();
    EXPECT_FALSE(manager().IsBlockerOpen());
    EXPECT_TRUE(
        Logged("<color=#FFEB04>[WindowManager] :: OpenBlocker :: Blocker is opened</color>"));
    EXPECT_TRUE(
        Logged("<color=#00FF00>[WindowManager] :: CloseBlocker :: Blocker is closed</color>"));
}

TEST_F(WindowsTest, LocalHandlersCloseTheOpenWindowUnlessAskedToKeepIt) {
    auto& shop = engine.CreateObject("Shop").AddComponent<ShopWindow>();
    auto& deal = engine.CreateObject("Deal").AddComponent<DealWindow>();
    Handlers::LocalWindowsHandler handler({&shop, &deal});
    handler.OpenWindowByType<ShopWindow>();
    // Shows the deal beside the shop without making it current, so GetCurrentWindow still answers
    // with the shop.
    handler.OpenWindowWithoutCloseLast<DealWindow>();
    EXPECT_TRUE(shop.gameObject().activeSelf());
    EXPECT_TRUE(deal.gameObject().activeSelf());
    EXPECT_EQ(handler.GetCurrentWindow(), &shop);

    // The deal is already visible, but this call makes it current and closes the shop, which was
    // the current one until now.
    handler.OpenWindowByType<DealWindow>();
    EXPECT_FALSE(shop.gameObject().activeSelf());
    EXPECT_EQ(handler.GetCurrentWindow(), &deal);
    // A type that was not in the handler's list gives null.
    EXPECT_EQ(handler.GetWindowInstance<ErrorWindow>(), nullptr);
}
