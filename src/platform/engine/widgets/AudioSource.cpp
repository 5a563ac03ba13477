/*
 * Tracks playback as two flags and a position. Play starts or restarts the clip, Pause freezes the
 * position, and Update advances it until the clip ends, when it wraps or stops.
 */
#include "platform/engine/widgets/AudioSource.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace Engine {

float AudioSource::audibleVolume() const {
    if (mute) {
        return 0.0f;
    }
    return Engine::HasCurrent() ? volume * Current().audioMixer.GroupGain(outputAudioMixerGroup)
                                : volume;
}

void AudioSource::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Play() {
    if (!clip) {
        return;
    }
    _playing = true;
    _paused = false;
    _time = 0.0f;
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _time = 0.0f;
}

void AudioSource::Pause() {
    // Pausing a stopped source does nothing, so paused implies playing.
    if (_playing) {
        _paused = true;
    }
}

void AudioSource::UnPause() {
    _paused = false;
}

void AudioSource::Update(float deltaSeconds) {
    if (!isPlaying()) {
        return;
    }
    if (!clip) {
        Stop();  // the clip was taken away while playing
        return;
    }
    _time += deltaSeconds;
    if (_time < clip->length) {
        return;
    }
    // Keeps the overshoot: 2.3 s into a 2 s clip continues at 0.3 s. A zero-length clip stops
    // instead, since fmod by zero gives NaN.
    if (loop && clip->length > 0.0f) {
        _time = std::fmod(_time, clip->length);
        return;
    }
    Stop();
}

}  // namespace Engine
