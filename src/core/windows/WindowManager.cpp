/*
 * Builds the layers and the blocker, turns prefabs into windows and decides which window is on
 * screen. Awake prepares the layers and the template copies first; the header's OpenWindow then
 * looks a type up among those copies, and the index it finds selects the prefab that Create
 * instantiates. ShowFirst puts a window up while none is current, and CloseCurrentWindow hands
 * over to ShowNextWindow, which takes the queue from the front. They share currentOpenedWindow:
 * while it points to a live window, windows of other types wait in queueOpenWnd.
 */
#include "core/windows/WindowManager.h"

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/WidgetRole.h"

namespace {

const std::map<BlockerText, std::string>& BlockerTexts() {
    static const std::map<BlockerText, std::string> texts = {
        {BlockerText::Processing, "Processing..."},
        {BlockerText::LoadingUser, "Loading user data..."},
        {BlockerText::DownloadingPosters, "Downloading Posters..."},
        {BlockerText::DownloadingMemories, "Downloading Memories..."},
    };
    return texts;
}

// A canvas of `sortingOrder` over the whole screen, under `parent`.
Engine::GameObject& FullScreenLayer(const char* name, Engine::GameObject& parent,
                                    int sortingOrder) {
    Engine::Engine& engine = Engine::Current();
    Engine::GameObject& layer = engine.CreateObject(name, &parent);
    layer.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
    const Engine::Vector2 screen = engine.screenSize;
    // Half the screen size puts the layer's position at the middle: a 1080 by 1920 screen gives
    // (540, 960).
    layer.transform.localPosition = Engine::Vector3{screen.x / 2.0f, screen.y / 2.0f, 0.0f};
    layer.AddComponent<Engine::RectTransform>().size = screen;
    return layer;
}

}  // namespace

// The static table serves this without a manager instance. A value with no entry makes at() throw
// std::out_of_range, so a new BlockerText needs its line in the table.
const std::string& WindowManager::TextOf(BlockerText blockerText) {
    return BlockerTexts().at(blockerText);
}

void WindowManager::Awake() {
    _blockerTextsDict = BlockerTexts();
    EnsureLayers();
    FillOverlayWindows();
}

// Builds just the pieces that are still null, so objects assigned beforehand are kept and a second
// call adds nothing.
void WindowManager::EnsureLayers() {
    Engine::Engine& engine = Engine::Current();
    // The index is the number of the WindowBGPos value, underAll 0 and overAll 1; OpenWindow casts
    // the enum straight to it.
    if (wndPoses[0] == nullptr) {
        wndPoses[0] = &FullScreenLayer("UnderAll", gameObject(), kUnderAllSortingOrder);
    }
    if (wndPoses[1] == nullptr) {
        wndPoses[1] = &FullScreenLayer("OverAll", gameObject(), kOverAllSortingOrder);
    }
    if (UIBlocker == nullptr) {
        // Full-screen and above every window: it catches every press while it is up.
        UIBlocker = &FullScreenLayer("UIBlocker", gameObject(), kBlockerSortingOrder);
        Engine::WidgetRole::Mark(*UIBlocker, Engine::Role::Window);
        UIBlocker->AddComponent<Engine::Image>().color = Engine::Color{0, 0, 0, 0.5f};
        UIBlockerText = &engine.CreateObject("Text", UIBlocker).AddComponent<Engine::Text>();
        UIBlocker->SetActive(false);
    }
}

// Windows already created stay in createdWindows, and Get still finds them before it looks at the
// new templates.
void WindowManager::SetTemplates(std::vector<Engine::Prefab> templates) {
    AllWindows = std::move(templates);
    FillOverlayWindows();
}

// Keeps AllWindows and overlayWindows parallel, because Create uses an index from one in the
// other. If the second of three prefabs has no AWindow it is erased, and the third then has index
// 1 in both lists.
void WindowManager::FillOverlayWindows() {
    Engine::Engine& engine = Engine::Current();
    if (_templateHolder != nullptr) {
        engine.Destroy(*_templateHolder);
    }
    // An inactive holder: the template copies never wake.
    _templateHolder = &engine.CreateObject("WindowTemplates", &gameObject());
    _templateHolder->SetActive(false);
    // These pointers led into the holder just destroyed.
    overlayWindows.clear();
    for (auto it = AllWindows.begin(); it != AllWindows.end();) {
        AWindow* window = engine.Instantiate(*it, _templateHolder).GetComponent<AWindow>();
        if (window == nullptr) {
            Dbg::Log("Incorrect window! Window is - " + it->name, Dbg::Red);
            // erase returns the entry after the removed one, so the loop goes on without
            // advancing.
            it = AllWindows.erase(it);
            continue;
        }
        overlayWindows.push_back(window);
        ++it;
    }
}

void WindowManager::LogMissing(std::string_view message, bool red) {
    if (red) {
        Dbg::Log(message, Dbg::Red);
    } else {
        Dbg::Log(message);
    }
}

// `templateIndex` must be a valid index of AllWindows. Without a parent the window goes under the
// manager itself.
AWindow* WindowManager::Create(size_t templateIndex, Engine::GameObject* parent) {
    Engine::GameObject& object = Engine::Current().Instantiate(
        AllWindows[templateIndex], parent != nullptr ? parent : &gameObject());
    AWindow* window = object.GetComponent<AWindow>();
    // Held weakly: once the window is destroyed the entry reads as null, FindCreated passes over
    // it and Get makes a new copy.
    createdWindows.emplace_back(window);
    object.SetActive(false);
    return window;
}

bool WindowManager::ShowFirst(AWindow& window) {
    window.gameObject().SetAsLastSibling();
    if (!window.Show()) {
        window.gameObject().SetActive(false);
        Dbg::Log("[WindowManager] :: OpenWindow :: " + window.gameObject().name + " failed to show",
                 Dbg::Red);
        return false;
    }
    // Set after Show has succeeded, so a window that failed does not become current and hold up
    // later ones.
    currentOpenedWindow.Reset(&window);
    return true;
}

bool WindowManager::IsQueued(const AWindow& window) const {
    for (const QueueWindow& queued : queueOpenWnd) {
        if (queued.window.Get() == &window) {
            return true;
        }
    }
    return false;
}

void WindowManager::ShowNextWindow() {
    while (!queueOpenWnd.empty()) {
        // Copied, because pop_front destroys the element in the queue.
        QueueWindow next = queueOpenWnd.front();
        queueOpenWnd.pop_front();
        AWindow* window = next.window.Get();
        if (window == nullptr || window->gameObject().activeSelf()) {
            continue;  // destroyed while it waited, or already shown another way
        }
        currentOpenedWindow.Reset(window);
        window->Show();
        return;
    }
}

// With A current and B queued, Close may already have put B up; B then stays. Otherwise A is still
// current, is reset here, and B comes from the queue. With no current window this just shows the
// next queued one.
void WindowManager::CloseCurrentWindow() {
    if (AWindow* current = currentOpenedWindow.Get()) {
        current->Close();
        // A window without tweens closes at once and has already shown the next one: keep that.
        if (currentOpenedWindow.Get() == current) {
            currentOpenedWindow.Reset();
        }
    }
    if (currentOpenedWindow.Get() == nullptr) {
        ShowNextWindow();
    }
}

void WindowManager::OpenBlocker(BlockerText blockerText) {
    if (UIBlockerText != nullptr) {
        // Reads the copy filled in Awake, so Awake must have run for the text to appear.
        UIBlockerText->SetText(_blockerTextsDict[blockerText]);
    }
    if (UIBlocker != nullptr) {
        UIBlocker->SetAsLastSibling();
        UIBlocker->SetActive(true);
    }
    Dbg::Log("[WindowManager] :: OpenBlocker :: Blocker is opened", Dbg::Yellow);
}

void WindowManager::CloseBlocker() {
    if (UIBlocker != nullptr) {
        UIBlocker->SetActive(false);
    }
    Dbg::Log("[WindowManager] :: CloseBlocker :: Blocker is closed", Dbg::Green);
}

bool WindowManager::IsBlockerOpen() const {
    return UIBlocker != nullptr && UIBlocker->activeSelf();
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
WindowManager& GameCore::windowManager() {
    // Named through the template: the window manager has window getters of its own called Get.
    return ASingletonMonoConcrete<WindowManager>::Get();
}
