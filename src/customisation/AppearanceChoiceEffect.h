// The short celebration played when a look is confirmed: a frame and a caption come in (golden
// for a premium look), particles burst after 0.2 s, and after 2 s the frame and caption go out
// again and the callback runs (the screen moves on then).
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {
class Image;
class ParticleSystem;
class Tween;
}  // namespace Engine

namespace Customisation {

class AppearanceChoiceEffect : public Engine::Component {
public:
    static constexpr float kParticlesDelaySeconds = 0.2f;
    static constexpr float kShownSeconds = 2.0f;

    Engine::Image* frameImage = nullptr;
    Engine::Image* textImage = nullptr;
    Engine::SpritePtr defaultFrame;
    Engine::SpritePtr goldenFrame;
    Engine::SpritePtr defaultTextSprite;
    Engine::SpritePtr goldenTextSprite;
    Engine::Tween* textAlpha = nullptr;
    Engine::Tween* textRect = nullptr;
    Engine::Tween* frameRect = nullptr;
    Engine::Tween* highlightPosition = nullptr;
    Engine::ParticleSystem* particle = nullptr;
    Engine::ParticleSystem* particleBg = nullptr;

    // Plays the effect on this component (a second Show restarts it); `callback` may be empty.
    void Show(bool isPremium, std::function<void()> callback);

private:
    Engine::Routine Play(std::function<void()> callback);
};

}  // namespace Customisation
