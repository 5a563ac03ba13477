/*
 * Keeps a list of clips and an index to the one playing, and turns elapsed time into a CanvasGroup
 * alpha. Play sets the index and the starting alpha, Update moves time on, and Stop clears the
 * index without touching the alpha.
 */
#include "platform/engine/widgets/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/CanvasGroup.h"

namespace Engine {

int Animation::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animation::AddClip(AnimationClip clip) {
    if (const int index = IndexOf(clip.name); index >= 0) {
        // Replacing in place keeps the clip's index, so _playing still refers to the same name.
        _clips[index] = std::move(clip);
        return;
    }
    _clips.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &_clips[index];
}

bool Animation::Play(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        return false;
    }
    _playing = index;
    _time = 0.0f;
    ApplyFade(_clips[index], 0.0f);
    return true;
}

void Animation::ApplyFade(const AnimationClip& clip, float progress) {
    if (!clip.fade) {
        return;
    }
    auto* group = gameObject().GetComponent<CanvasGroup>();
    if (group == nullptr) {
        return;
    }
    // A fade from 1 to 0 at progress 0.25 gives alpha 0.75.
    const float t = std::clamp(progress, 0.0f, 1.0f);
    group->alpha = clip.fade->from + (clip.fade->to - clip.fade->from) * t;
}

void Animation::Stop() {
    _playing = -1;
    _time = 0.0f;
}

bool Animation::IsPlaying(std::string_view name) const {
    return _playing >= 0 && _clips[_playing].name == name;
}

void Animation::Update(float deltaSeconds) {
    if (_playing < 0) {
        return;
    }
    const AnimationClip& clip = _clips[_playing];
    _time += deltaSeconds;
    if (_time < clip.length) {
        ApplyFade(clip, _time / clip.length);
        return;
    }
    if (clip.loop && clip.length > 0.0f) {
        // The overshoot carries into the next round: with a 2-second clip, time 4.5 becomes 0.5,
        // which is progress 0.25.
        _time = std::fmod(_time, clip.length);
        ApplyFade(clip, _time / clip.length);
        return;
    }
    ApplyFade(clip, 1.0f);
    // The name is copied and playback stopped before the notice, so a listener may add clips or
    // start another one without having it undone here.
    const std::string finished = clip.name;
    Stop();
    clipFinished(finished);
}

}  // namespace Engine
