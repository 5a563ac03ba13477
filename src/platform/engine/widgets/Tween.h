// A tween: moves a value between two ends over `duration` seconds through a setter, forward or in
// reverse, shaped by an easing curve (progress 0..1 in, eased value out; linear when none). Time
// advances in Update while the tween plays. A Once tween stops at the end it runs to and then calls
// its finish callbacks; Loop and PingPong tweens run until stopped and never finish.
//
//   Tween& fade = object.AddComponent<Tween>();
//   fade.duration = 0.25f;
//   fade.SetColor(Color::Clear(), Color::White(), [&](const Color& c) { image.color = c; });
//   fade.AddOnFinished([&] { ... });
//   fade.ResetToBeginning();
//   fade.PlayForward();
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class Tween : public Component {
public:
    using EaseFunction = float (*)(float);
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };

    float duration = 1.0f;
    EaseFunction ease = nullptr;
    Style style = Style::Once;
    bool playOnEnable = false;
    // Drops the finish callbacks once they ran (those added while they ran are kept).
    bool clearCallbacksWhenFinished = false;

    // What the tween drives; each call replaces the previous target. Floats and positions follow
    // the eased value beyond 0..1 (overshooting curves); colours are clamped to the two ends.
    void SetFloat(float from, float to, std::function<void(float)> setter);
    // The object's own local position.
    void SetPosition(const Vector3& from, const Vector3& to);
    void SetColor(const Color& from, const Color& to, std::function<void(const Color&)> setter);

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Plays from the current progress towards the end (forward) or the beginning (reverse), and
    // enables the component.
    void Play(bool forward);
    void Stop() { _playing = false; }
    // Puts the progress at 0 (or 1) and applies that value at once; playing is not changed.
    void ResetToBeginning() { Sample(0.0f); }
    void ResetToEnd() { Sample(1.0f); }
    // Sets the progress (clamped to 0..1) and applies the value there.
    void Sample(float progress);

    bool isPlaying() const { return _playing; }
    bool playingForward() const { return _forward; }
    // Progress in time, 0..1, before easing.
    float progress() const { return _progress; }

    void AddOnFinished(std::function<void()> callback);
    void ClearOnFinished() { _onFinished.clear(); }

protected:
    void OnEnable() override;
    void Update(float deltaSeconds) override;

private:
    void Apply();
    void Finish();

    std::function<void(float eased)> _apply;
    std::vector<std::function<void()>> _onFinished;
    float _progress = 0.0f;
    bool _forward = true;
    bool _playing = false;
};

}  // namespace Engine
