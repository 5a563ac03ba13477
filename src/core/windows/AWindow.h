// Base of every pop-up window. Show() activates the window and plays its tween effects forward;
// Close() plays them in reverse and then deactivates the window; when it is the window manager's
// current window, the manager shows the next queued one. A window without tweens closes at once.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine {
class Tween;
}

class AWindow : public Engine::Component {
public:
    std::vector<Engine::Tween*> effectTweens;
    bool closing = false;

    // Puts every tween at its beginning when `reset`, plays them forward, and adds `onFinish`
    // (may be empty) to the finish callbacks of the longest one. No tweens: nothing happens and
    // `onFinish` never runs.
    virtual void PlayTweensForward(bool reset, std::function<void()> onFinish);
    virtual void PlayTweensReverse(bool reset, std::function<void()> onFinish);
    // False when the window could not be shown (the window manager then hides it again).
    virtual bool Show();
    virtual void Close();

    // The usual root of a window template: a dim full-screen backdrop (presses around the window
    // do not reach the screen below) in a group that fades in over 0.2 s. Returns the fade, for
    // the window's effectTweens.
    static Engine::Tween& AddBackdrop(Engine::GameObject& root);

private:
    Engine::Tween* Longest() const;
    void FinishClosing();
};
