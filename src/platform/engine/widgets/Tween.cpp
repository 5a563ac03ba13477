/*
 * Advances a progress of 0 to 1 over time and feeds the eased value to a closure. The target
 * setters build that closure, and Play, Sample and Update run it through Apply, which does nothing
 * when no target is set. Play continues from the current progress, so a finished Once tween must
 * be reset before it can run its full length again.
 */
#include "platform/engine/widgets/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void Tween::SetFloat(float from, float to, std::function<void(float)> setter) {
    _apply = [from, to, setter = std::move(setter)](float t) { setter(Lerp(from, to, t)); };
}

void Tween::SetPosition(const Vector3& from, const Vector3& to) {
    // The closure captures this, which ties it to this tween instance.
    _apply = [this, from, to](float t) {
        gameObject().transform.localPosition =
            Vector3{Lerp(from.x, to.x, t), Lerp(from.y, to.y, t), Lerp(from.z, to.z, t)};
    };
}

void Tween::SetColor(const Color& from, const Color& to, std::function<void(const Color&)> setter) {
    _apply = [from, to, setter = std::move(setter)](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        setter(Color{Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t),
                     Lerp(from.a, to.a, t)});
    };
}

void Tween::Play(bool forward) {
    _forward = forward;
    _playing = true;
    SetEnabled(true);  // a tween placed disabled in a scene still plays when asked
    Apply();
}

void Tween::Sample(float progress) {
    _progress = std::clamp(progress, 0.0f, 1.0f);
    Apply();
}

void Tween::AddOnFinished(std::function<void()> callback) {
    _onFinished.push_back(std::move(callback));
}

void Tween::OnEnable() {
    if (playOnEnable) {
        PlayForward();
    }
}

void Tween::Apply() {
    if (_apply) {
        _apply(ease ? ease(_progress) : _progress);
    }
}

void Tween::Update(float deltaSeconds) {
    if (!_playing) {
        return;
    }
    // A duration of 0 covers the whole range in one update.
    const float step = duration > 0.0f ? deltaSeconds / duration : 1.0f;
    float next = _progress + (_forward ? step : -step);
    if (style == Style::Loop) {
        // Wraps in both directions: 1.2 becomes 0.2 and -0.25 becomes 0.75.
        next -= std::floor(next);
    } else if (style == Style::PingPong && (next > 1.0f || next < 0.0f)) {
        // Reflects the overshoot off the end it passed, so 1.25 becomes 0.75 and -0.25 becomes
        // 0.25. The clamp below catches a step too long for one reflection.
        next = next > 1.0f ? 2.0f - next : -next;
        _forward = !_forward;
    }
    _progress = std::clamp(next, 0.0f, 1.0f);
    Apply();
    // The exact comparison works because the clamp pins progress to exactly 0 or 1.
    const bool atEnd = _forward ? _progress >= 1.0f : _progress <= 0.0f;
    if (style == Style::Once && atEnd) {
        Finish();
    }
}

void Tween::Finish() {
    // Cleared before the callbacks run, so one of them can start the tween again.
    _playing = false;
    std::vector<std::function<void()>> callbacks;
    // Swapped out so that a callback may add others without disturbing this loop; those wait for
    // the next finish.
    callbacks.swap(_onFinished);
    for (auto& callback : callbacks) {
        callback();
    }
    if (clearCallbacksWhenFinished) {
        return;
    }
    // Keep the callbacks that ran, ahead of any a callback added.
    callbacks.insert(callbacks.end(), std::make_move_iterator(_onFinished.begin()),
                     std::make_move_iterator(_onFinished.end()));
    _onFinished.swap(callbacks);
}

}  // namespace Engine
