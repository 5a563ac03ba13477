// The single surviving episode music object.
#include "story/player/EpisodePlayerAudio.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

// Destroys the object and drops the reference in the same call, so Instance() gives nullptr
// straight afterwards and a second call does nothing.
void EpisodePlayerAudio::DeleteMusic() {
    if (EpisodePlayerAudio* instance = Instance()) {
        Engine::Current().Destroy(instance->gameObject());
        _instance.Reset();
    }
}

void EpisodePlayerAudio::Awake() {
    Engine::Engine& engine = Engine::Current();
    // A duplicate returns before it subscribes: its _sceneLoaded stays 0, so its OnDestroy removes
    // no handler and leaves the survivor's reference alone.
    if (Instance() != nullptr && Instance() != this) {
        engine.Destroy(gameObject());
        return;
    }
    _instance.Reset(this);
    engine.DontDestroyOnLoad(gameObject());
    _sceneLoaded = engine.scenes().sceneLoaded.Add([](Engine::Scene& scene, Engine::LoadSceneMode) {
        if (scene.name == "MainMenu") {
            DeleteMusic();
        }
    });
}

void EpisodePlayerAudio::OnDestroy() {
    if (_sceneLoaded != 0 && Engine::Engine::HasCurrent()) {
        Engine::Current().scenes().sceneLoaded.Remove(_sceneLoaded);
    }
    if (Instance() == this) {
        _instance.Reset();
    }
}
