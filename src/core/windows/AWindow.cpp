/*
 * Opens and closes a window through its tween effects, with the closing flag admitting one close
 * at a time. Show activates the object and plays every tween forward; Close sets the flag and
 * plays them in reverse. The longest tween carries the finish callback that leads to
 * FinishClosing, where the object is hidden and the window manager may move on. A closed window
 * must go through Show again before Close has any effect, because Show resets the flag.
 */
#include "core/windows/AWindow.h"

#include "core/base/GameCore.h"
#include "core/windows/WindowManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Tween.h"
#include "platform/engine/widgets/WidgetRole.h"

Engine::Tween& AWindow::AddBackdrop(Engine::GameObject& root) {
    root.AddComponent<Engine::RectTransform>().size = Engine::Current().screenSize;
    Engine::WidgetRole::Mark(root, Engine::Role::Window);
    root.AddComponent<Engine::Image>().color = Engine::Color{0, 0, 0, 0.6f};
    auto& group = root.AddComponent<Engine::CanvasGroup>();
    auto& fade = root.AddComponent<Engine::Tween>();
    fade.duration = 0.2f;
    fade.SetFloat(0.0f, 1.0f, [&group](float a) { group.alpha = a; });
    return fade;
}

Engine::Tween* AWindow::Longest() const {
    Engine::Tween* longest = nullptr;
    for (Engine::Tween* tween : effectTweens) {
        // The strict comparison keeps the earliest of equals: durations 0.2, 0.5 and 0.5 give the
        // second tween.
        if (longest == nullptr || tween->duration > longest->duration) {
            longest = tween;
        }
    }
    return longest;
}

void AWindow::PlayTweensForward(bool reset, std::function<void()> onFinish) {
    for (Engine::Tween* tween : effectTweens) {
        if (reset) {
            tween->ResetToBeginning();
        }
        tween->PlayForward();
    }
    if (Engine::Tween* longest = Longest(); longest && onFinish) {
        longest->AddOnFinished(std::move(onFinish));
    }
}

void AWindow::PlayTweensReverse(bool reset, std::function<void()> onFinish) {
    for (Engine::Tween* tween : effectTweens) {
        if (reset) {
            tween->ResetToEnd();
        }
        tween->PlayReverse();
    }
    if (Engine::Tween* longest = Longest(); longest && onFinish) {
        longest->AddOnFinished(std::move(onFinish));
    }
}

bool AWindow::Show() {
    gameObject().SetActive(true);
    // Each close adds a finish callback to a tween that opening plays too. One left over from an
    // earlier close would hide the window at the end of its next opening.
    for (Engine::Tween* tween : effectTweens) {
        tween->clearCallbacksWhenFinished = true;
    }
    PlayTweensForward(true, nullptr);
    closing = false;
    return true;
}

void AWindow::FinishClosing() {
    // Hidden first, so that the next window shown is never hidden by this close. Only the window
    // manager's current window hands over to the next queued one: a screen's local window closes
    // itself alone.
    gameObject().SetActive(false);
    WindowManager& manager = GameCore::windowManager();
    if (manager.IsCurrent(*this)) {
        manager.CloseCurrentWindow();
    }
}

void AWindow::Close() {
    if (closing) {
        return;
    }
    closing = true;
    // Without tweens no finish callback would ever run, so the close is completed here.
    if (effectTweens.empty()) {
        FinishClosing();
        return;
    }
    for (Engine::Tween* tween : effectTweens) {
        tween->clearCallbacksWhenFinished = true;
    }
    // The window may be destroyed while its tweens still play; the callback then finds nothing and
    // does nothing.
    Engine::WeakRef<AWindow> self(this);
    PlayTweensReverse(true, [self] {
        if (AWindow* window = self.Get()) {
            window->FinishClosing();
        }
    });
}
