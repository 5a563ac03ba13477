// A particle effect of the episode player's dialogue (hearts, anger) that the screen's events
// start and stop by kind through the EffectsManager.
#pragma once

#include "platform/engine/Component.h"

enum class DialogueEffectType : int { None = 0, Hearts = 1, Angry = 2 };

class DialogueEffect : public Engine::Component {
public:
    DialogueEffectType type = DialogueEffectType::None;
};
