// The global windows: instantiated from templates on demand, one shown at a time, the others
// queued in call order; and the blocker, a full-screen overlay with a short text that stops input
// while the game waits.
//
// Templates are prefabs. Each is instantiated once, inactive, when the templates are set, so that
// its window type can be checked (an entry without a window is dropped with a log line); the
// windows shown are further copies, made at most once per type and then reused.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ASingletonMonoConcrete.h"
#include "core/windows/AWindow.h"
#include "core/windows/BlockerText.h"
#include "core/windows/QueueWindow.h"
#include "core/windows/WindowBGPos.h"
#include "platform/engine/Prefab.h"

namespace Engine {
class Text;
}

class WindowManager : public ASingletonMonoConcrete<WindowManager> {
public:
    static constexpr const char* kTypeName = "WindowManager";
    // Canvas orders: the windows over every screen, the blocker over the windows. The connection
    // error screen (InternetErrorScene::kSortingOrder) lies above them all.
    static constexpr int kUnderAllSortingOrder = 500;
    static constexpr int kOverAllSortingOrder = 600;
    static constexpr int kBlockerSortingOrder = 700;
    using ASingletonMonoConcrete<WindowManager>::Get;  // the registry's Get(), beside
                                                       // Get<T>(parent)

    std::array<Engine::GameObject*, 2> wndPoses{nullptr, nullptr};
    std::vector<Engine::Prefab> AllWindows;
    Engine::GameObject* UIBlocker = nullptr;
    Engine::Text* UIBlockerText = nullptr;
    std::vector<AWindow*> overlayWindows;
    std::vector<Engine::WeakRef<AWindow>> createdWindows;
    std::deque<QueueWindow> queueOpenWnd;
    Engine::WeakRef<AWindow> currentOpenedWindow;
    bool lockWindowOpen = false;

    // Replaces the templates and checks them (as the manager does when it is created).
    void SetTemplates(std::vector<Engine::Prefab> templates);

    // Shows the window of type T, or queues it behind the current one; returns it, or nullptr
    // when windows are locked, there is no template for T, or it failed to show. When the current
    // window already is a T, that one is returned and nothing is queued; an instance already
    // waiting is not queued a second time (a caller retrying on every failure would otherwise
    // queue it again and again).
    template <typename T>
    T* OpenWindow(bool transBG, WindowBGPos bgPos, bool closeOther) {
        if (lockWindowOpen) {
            return nullptr;
        }
        T* instance = Get<T>(wndPoses[static_cast<int>(bgPos)]);
        if (instance == nullptr) {
            return nullptr;
        }
        AWindow* current = currentOpenedWindow.Get();
        if (current == nullptr) {
            return ShowFirst(*instance) ? instance : nullptr;
        }
        if (T* same = dynamic_cast<T*>(current)) {
            same->gameObject().SetActive(true);
            return same;
        }
        if (!IsQueued(*instance)) {
            queueOpenWnd.push_back(QueueWindow{Engine::WeakRef<AWindow>(instance), bgPos, transBG});
        }
        return instance;
    }

    // The created window of type T, deactivated; else a new one from its template under
    // `parent`, deactivated; else nullptr after a log line.
    template <typename T>
    T* Get(Engine::GameObject* parent) {
        if (T* existing = FindCreated<T>()) {
            existing->gameObject().SetActive(false);
            return existing;
        }
        for (size_t i = 0; i < overlayWindows.size(); ++i) {
            if (dynamic_cast<T*>(overlayWindows[i]) != nullptr) {
                return dynamic_cast<T*>(Create(i, parent));
            }
        }
        LogMissing("Cant find this window", false);
        return nullptr;
    }

    template <typename T>
    T* GetWindowInstance() {
        if (T* existing = FindCreated<T>()) {
            return existing;
        }
        LogMissing("Can't find this window", true);
        return nullptr;
    }

    // Shows the first queued window that still exists and is not already on screen.
    void ShowNextWindow();
    // True when `window` is the one the manager shows now.
    bool IsCurrent(const AWindow& window) const { return currentOpenedWindow.Get() == &window; }
    void CloseCurrentWindow();
    void OpenBlocker(BlockerText blockerText);
    void CloseBlocker();
    bool IsBlockerOpen() const;
    static const std::string& TextOf(BlockerText blockerText);

protected:
    void Awake() override;

private:
    template <typename T>
    T* FindCreated() const {
        for (const auto& ref : createdWindows) {
            if (T* typed = dynamic_cast<T*>(ref.Get())) {
                return typed;
            }
        }
        return nullptr;
    }
    bool IsQueued(const AWindow& window) const;
    // The log line of a lookup that found no window, in red when `red`.
    static void LogMissing(std::string_view message, bool red);
    AWindow* Create(size_t templateIndex, Engine::GameObject* parent);
    bool ShowFirst(AWindow& window);
    void FillOverlayWindows();
    void EnsureLayers();

    Engine::GameObject* _templateHolder = nullptr;
    std::map<BlockerText, std::string> _blockerTextsDict;
};
