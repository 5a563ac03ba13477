// A particle effect as state a front end draws: whether it plays, how far it is, and how many of
// its `emissionCount` particles it has emitted (spread evenly over `duration`; all at once when the
// duration is 0). A system that does not loop stops by itself after its duration.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    float duration = 1.0f;
    int emissionCount = 10;
    bool loop = false;
    bool playOnAwake = false;

    // Starts from the beginning unless it is already playing.
    void Play();
    // Stops emitting; Play() afterwards starts again from the beginning.
    void Stop();
    // Stop then Play: how effects replay on every tap.
    void Restart();
    // Removes the particles on screen (emitted() reads 0); a playing system goes on emitting.
    void Clear() { _emitted = 0; }
    bool isPlaying() const { return _playing; }
    float time() const { return _time; }
    // Particles emitted since the last (re)start or Clear, loops included.
    int emitted() const { return _emitted; }

protected:
    void Awake() override;
    void Update(float deltaSeconds) override;

private:
    int DueInCycle(float cycleTime) const;

    bool _playing = false;
    float _time = 0.0f;
    int _emitted = 0;
    int _emittedInCycle = 0;
};

}  // namespace Engine
