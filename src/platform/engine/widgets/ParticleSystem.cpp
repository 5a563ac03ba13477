/*
 * Counts emitted particles without simulating them. Update asks DueInCycle for the total due so
 * far in the cycle and adds only the difference, so uneven frame times don't change a full cycle's
 * count.
 */
#include "platform/engine/widgets/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void ParticleSystem::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    if (_playing) {
        return;
    }
    _playing = true;
    _time = 0.0f;
    _emitted = 0;
    _emittedInCycle = 0;
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Restart() {
    Stop();
    Play();
}

int ParticleSystem::DueInCycle(float cycleTime) const {
    if (duration <= 0.0f) {
        return emissionCount;
    }
    const float share = std::clamp(cycleTime / duration, 0.0f, 1.0f);
    // The small addition keeps a product that rounds just below a whole number from losing a
    // particle.
    return static_cast<int>(std::floor(share * static_cast<float>(emissionCount) + 1e-4f));
}

void ParticleSystem::Update(float deltaSeconds) {
    if (!_playing) {
        return;
    }
    _time += deltaSeconds;
    const bool cycleOver = _time >= duration;
    const int due = DueInCycle(cycleOver ? duration : _time);
    _emitted += due - _emittedInCycle;
    _emittedInCycle = due;
    if (!cycleOver) {
        return;
    }
    // A zero duration emits everything in one update and then stops, even when looping.
    if (!loop || duration <= 0.0f) {
        _playing = false;
        return;
    }
    // Next cycle: keep the time that ran past the end.
    _time = std::fmod(_time, duration);
    // With duration 2 and 10 particles, reaching 2.2 completes one cycle and starts the next at
    // 0.2 with 1 already due.
    _emittedInCycle = DueInCycle(_time);
    _emitted += _emittedInCycle;
}

}  // namespace Engine
