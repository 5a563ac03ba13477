// Plays one clip at a time into a mixer group. The playing position advances in Update while the
// source plays and is not paused; at the clip's end a looping source starts over and any other
// stops (its position back at 0). Muting silences without stopping. Front ends read this state.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/widgets/AudioClip.h"

namespace Engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // The mixer group the sound goes through ("Music", "Sounds"); empty: straight out.
    std::string outputAudioMixerGroup;

    // Starts the clip from its beginning; nothing happens without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _paused; }
    // Seconds into the clip.
    float time() const { return _time; }
    // The volume a front end outputs: the volume through the engine mixer's gain of the
    // source's group; 0 when muted.
    float audibleVolume() const;

protected:
    void Awake() override;
    void Update(float deltaSeconds) override;

private:
    bool _playing = false;
    bool _paused = false;
    float _time = 0.0f;
};

}  // namespace Engine
