/*
 * Flies one reward icon along a swirling path and returns it to the object pool. Init resets what
 * a pooled icon kept from its last flight and starts the Fly coroutine, which asks PositionAt for
 * a position each frame. After landing, the icon hides, an optional burst plays, and both objects
 * go back to the pool once dieDelayTime has passed.
 */
#include "economy/FlayBonusProceduralAnim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/windows/ObjectsPool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "ui/Ease.h"

void FlayBonusProceduralAnim::Init(Engine::Vector3 startPos, Engine::Vector3 endPos,
                                   CurrencySpriteType spriteType) {
    startPosition = startPos;
    endPosition = endPos;
    gameObject().transform.localPosition = startPos;
    if (bonusImage != nullptr) {
        bonusImage->sprite =
            spriteType == CurrencySpriteType::Ticket ? ticketSprite : diamondSprite;
        // Fly hides the image on landing, so a reused icon has to be made visible again.
        bonusImage->gameObject().SetActive(true);
    }
    StartCoroutine(Fly());
}

Engine::Vector3 FlayBonusProceduralAnim::PositionAt(float elapsed) const {
    // A zero or negative flight time counts as already arrived, which avoids the division.
    const float u = targetTime > 0.0f ? std::clamp(elapsed / targetTime, 0.0f, 1.0f) : 1.0f;
    const float p = std::clamp(Ease::Do(u, EaseType::easeIn_x4), 0.0f, 1.0f);
    // The swirl's radius is zero at both ends and widest halfway, so the icon leaves and lands on
    // the straight line. With the default size of 300, u = 0.25 gives a radius of about 212,
    // nearly all of it sideways (+x); u = 0.5 gives 300, nearly all of it along -y.
    const float a = std::sin(std::numbers::pi_v<float> * u) * platleSize;
    const Engine::Vector3 line = startPosition + (endPosition - startPosition) * p;
    return {line.x + std::sin(6.28f * u) * a, line.y + std::cos(6.28f * u) * a, line.z};
}

Engine::Routine FlayBonusProceduralAnim::Fly() {
    float elapsed = 0.0f;
    while (elapsed < targetTime) {
        gameObject().transform.localPosition = PositionAt(elapsed);
        co_await Engine::NextFrame{};
        elapsed += Engine::Current().deltaTime();
    }
    // The last frame of the loop falls short of targetTime, so the icon is set exactly on its end
    // point.
    gameObject().transform.localPosition = PositionAt(targetTime);
    if (bonusImage != nullptr) {
        bonusImage->gameObject().SetActive(false);
    }
    ObjectsPool& pool = GameCore::utils().objects();
    Engine::GameObject* burst = nullptr;
    if (explosionEffect != nullptr) {
        burst = pool.GetOrCreateObject(explosionEffect, gameObject().parent());
    }
    if (burst != nullptr) {
        burst->transform.localPosition = gameObject().transform.localPosition;
        if (auto* particles = burst->GetComponentInChildren<Engine::ParticleSystem>()) {
            particles->Restart();
        }
    }
    // Leaves the burst time to play before it is stored. The icon stores itself last because the
    // pool may hand it out again from then on.
    co_await Engine::WaitForSeconds(dieDelayTime);
    if (burst != nullptr) {
        pool.Store(burst);
    }
    pool.Store(&gameObject());
}
