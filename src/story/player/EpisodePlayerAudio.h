// The episode's music object: the "Audio" object of the episode player scene. The first one made
// becomes the single instance and survives screen changes, so an episode's music keeps playing
// across the screens its end nodes open; a later one removes its own object. The instance goes
// when the main menu loads or the episode ends or is left.
#pragma once

#include <cstdint>
#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"

class EpisodePlayerAudio : public Engine::Component {
public:
    // The surviving instance, or nullptr.
    static EpisodePlayerAudio* Instance() { return _instance.Get(); }
    // Destroys the instance's object, music and all.
    static void DeleteMusic();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::WeakRef<EpisodePlayerAudio> _instance;
    uint64_t _sceneLoaded = 0;
};
