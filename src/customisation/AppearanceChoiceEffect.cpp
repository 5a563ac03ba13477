// The look-confirmed celebration.
#include "customisation/AppearanceChoiceEffect.h"

#include "platform/engine/GameObject.h"

#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Tween.h"

namespace Customisation {

namespace {

// Rewinds first, so a restarted effect plays from its beginning even when the last run stopped
// partway.
void PlayForward(Engine::Tween* tween) {
    if (tween != nullptr) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void PlayReverse(Engine::Tween* tween) {
    if (tween != nullptr) {
        tween->PlayReverse();
    }
}

void Burst(Engine::ParticleSystem* particles) {
    if (particles != nullptr) {
        particles->Play();
    }
}

}  // namespace

void AppearanceChoiceEffect::Show(bool isPremium, std::function<void()> callback) {
    if (frameImage != nullptr) {
        frameImage->sprite = isPremium ? goldenFrame : defaultFrame;
    }
    if (textImage != nullptr) {
        textImage->sprite = isPremium ? goldenTextSprite : defaultTextSprite;
    }
    gameObject().SetActive(true);
    // Drops a Play still waiting from an earlier Show; the callback of that run is then not
    // called.
    StopAllCoroutines();
    for (Engine::Tween* tween : {textAlpha, textRect, frameRect, highlightPosition}) {
        PlayForward(tween);
    }
    StartCoroutine(Play(std::move(callback)));
}

Engine::Routine AppearanceChoiceEffect::Play(std::function<void()> callback) {
    co_await Engine::WaitForSeconds{kParticlesDelaySeconds};
    Burst(particle);
    Burst(particleBg);
    // The first wait counts towards the shown time: 2.0 - 0.2 leaves 1.8 seconds here.
    co_await Engine::WaitForSeconds{kShownSeconds - kParticlesDelaySeconds};
    // highlightPosition is not reversed; it plays forward in Show and is left as it ends.
    for (Engine::Tween* tween : {textAlpha, textRect, frameRect}) {
        PlayReverse(tween);
    }
    // Runs as soon as the reverse tweens have been started, without waiting for them to finish.
    if (callback) {
        callback();
    }
}

}  // namespace Customisation
