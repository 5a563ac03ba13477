// The episode player's dialogue effects: every DialogueEffect placed on the screen, started and
// stopped by kind. One per screen; it goes with the screen.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "story/player/DialogueEffect.h"

class EffectsManager : public Engine::Component {
public:
    // The manager of the open screen, or nullptr.
    static EffectsManager* Instance() { return _instance.Get(); }

    std::vector<Engine::WeakRef<DialogueEffect>> effects;

    // Restarts the particle systems (children included) of every effect of `type`; the kind is
    // recorded as running.
    void PlayEffect(DialogueEffectType type);
    // Stops the particle systems of every effect of `type`.
    void StopEffect(DialogueEffectType type);
    // Stops every kind recorded as running and forgets them.
    void StopEffect();

    const std::vector<DialogueEffectType>& Running() const { return _running; }

protected:
    void Awake() override { _instance.Reset(this); }
    void OnDestroy() override;

private:
    template <typename Action>
    void ForEachSystem(DialogueEffectType type, Action action);

    static inline Engine::WeakRef<EffectsManager> _instance;
    std::vector<DialogueEffectType> _running;
};
