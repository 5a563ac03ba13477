// Plays named clips one at a time, for widgets animated without a state machine ("FadeIn",
// "ZoomOut"). Time advances in Update; a clip that does not loop stops at its end, which tells the
// clipFinished listeners. Callers that wait for a clip wait GetClip(name)->length seconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/AnimationClip.h"

namespace Engine {

class Animation : public Component {
public:
    Signal<const std::string&> clipFinished;

    // Adds or replaces the clip of that name.
    void AddClip(AnimationClip clip);
    // nullptr when there is no clip of that name.
    const AnimationClip* GetClip(std::string_view name) const;

    // Restarts `name` from its beginning; false (and nothing changes) when there is no such clip.
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return _playing >= 0; }
    bool IsPlaying(std::string_view name) const;
    // Seconds into the clip being played.
    float time() const { return _time; }

protected:
    void Update(float deltaSeconds) override;

private:
    int IndexOf(std::string_view name) const;
    // Puts the fade of the playing clip, if it has one, at `progress` (0..1).
    void ApplyFade(const AnimationClip& clip, float progress);

    std::vector<AnimationClip> _clips;
    int _playing = -1;
    float _time = 0.0f;
};

}  // namespace Engine
