// A flying currency icon of the daily reward: it swirls from where the reward was claimed to its
// counter in targetTime seconds, bursts there, and goes back to the object pool.
#pragma once

#include "core/base/CurrencySpriteType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {
class Image;
class ParticleSystem;
class Prefab;
}  // namespace Engine

class FlayBonusProceduralAnim : public Engine::Component {
public:
    Engine::Image* bonusImage = nullptr;
    Engine::SpritePtr diamondSprite;
    Engine::SpritePtr ticketSprite;
    float targetTime = 2.0f;
    float platleSize = 300.0f;
    float dieDelayTime = 2.0f;
    const Engine::Prefab* explosionEffect = nullptr;  // from the object pool; may be none
    Engine::Vector3 startPosition;
    Engine::Vector3 endPosition;

    // Shows the icon of `spriteType` at `startPos` and starts its flight to `endPos`.
    void Init(Engine::Vector3 startPos, Engine::Vector3 endPos, CurrencySpriteType spriteType);
    // Where the icon is `elapsed` seconds into its flight.
    Engine::Vector3 PositionAt(float elapsed) const;

private:
    Engine::Routine Fly();
};
