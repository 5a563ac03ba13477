// Starting and stopping the dialogue effects by kind.
#include "story/player/EffectsManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/ParticleSystem.h"

// Plays and stops particle effects by kind. ForEachSystem picks the placed effects whose type
// matches and hands their particle systems to the caller's action. PlayEffect also records the
// kind in _running, which the StopEffect without a kind uses to know what to stop.
template <typename Action>
void EffectsManager::ForEachSystem(DialogueEffectType type, Action action) {
    for (const auto& effect : effects) {
        DialogueEffect* found = effect.Get();
        if (found == nullptr || found->type != type) {
            continue;
        }
        for (Engine::ParticleSystem* system :
             found->gameObject().GetComponentsInChildren<Engine::ParticleSystem>(true)) {
            action(*system);
        }
    }
}

void EffectsManager::PlayEffect(DialogueEffectType type) {
    ForEachSystem(type, [](Engine::ParticleSystem& system) { system.Restart(); });
    // A kind played twice is recorded once, so stopping everything visits it once.
    if (std::find(_running.begin(), _running.end(), type) == _running.end()) {
        _running.push_back(type);
    }
}

void EffectsManager::StopEffect(DialogueEffectType type) {
    ForEachSystem(type, [](Engine::ParticleSystem& system) { system.Stop(); });
}

void EffectsManager::StopEffect() {
    // The list is taken out first, so it is already empty while the kinds are being stopped.
    const std::vector<DialogueEffectType> running = std::move(_running);
    _running.clear();
    for (DialogueEffectType type : running) {
        StopEffect(type);
    }
}

void EffectsManager::OnDestroy() {
    // A newer manager may have registered itself already; its registration must survive this one's
    // end.
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}
