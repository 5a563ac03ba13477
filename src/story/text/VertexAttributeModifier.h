// Animated letters for a text widget on the same object: colour cycling, a travelling wave,
// jitter, dangling, a turning reveal, two kinds of shaking and a warp along a curve.
//
// Every animation is a routine owned by this component. Each step recomputes the characters it
// animates from the widget's laid-out geometry (so steps never accumulate drift), writes them into
// the widget's vertex arrays in place and marks the geometry changed. Only characters the widget
// shows (its `maxVisibleCharacters`) and that draw something are animated, so the effect follows
// a typewriter; characters past kAnimatedCharacters are left as laid out.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/Text.h"
#include "story/text/VertexAttributeModifierCurve.h"

class VertexAttributeModifier : public Engine::Component {
public:
    enum class AnimationMode : int {
        Color = 0,
        Wave = 1,
        Jitter = 2,
        Dangling = 3,
        Reveal = 4,
        ShakeA = 5,
        ShakeB = 6,
        Warp = 7,
    };

    // A character's swing in the dangling animation.
    struct VertexAnim {
        float angleRange = 0.0f;
        float angle = 0.0f;
        float speed = 0.0f;
    };

    static constexpr int kAnimatedCharacters = 1024;
    // Animations driven by a step count end after this many steps.
    static constexpr int kMaxSteps = 10000;

    bool PlayOnEnable = true;
    AnimationMode MeshAnimationMode = AnimationMode::Wave;
    VertexAttributeModifierCurve VertexCurve = VertexAttributeModifierCurve::TwoHumps();
    float AngleMultiplier = 1.0f;
    float SpeedMultiplier = 1.0f;
    float CurveScale = 1.0f;
    float DangleRefresh = 0.05f;
    Engine::Vector2 DanglingRange{10.0f, 25.0f};
    Engine::Vector2 DanglingSpeed{1.0f, 3.0f};
    float ScaleMultiplier = 1.0f;
    float RotationMultiplier = 1.0f;
    // The widget animated; found on the same object when left empty.
    Engine::WeakRef<Engine::Text> m_TextComponent;

    // Plays MeshAnimationMode.
    void Play() { PlayAnimation(MeshAnimationMode); }
    // Stops the running animation, puts the text back as laid out and starts `mode`.
    void PlayAnimation(AnimationMode mode);
    // Stops the running animation and puts the text back as laid out.
    void Stop();
    // Puts the widget's vertices and colours back as laid out.
    void ResetText();
    bool isPlaying() const { return _routine.IsRunning(); }
    // The random draws (colours, jitter, shaking, dangling) come from this seed from now on.
    void SeedRandom(uint32_t seed) { _random.seed(seed); }

protected:
    void OnEnable() override;

private:
    Engine::Text* TextComponent();
    Engine::Routine RoutineFor(AnimationMode mode);
    float RandomRange(float min, float max);

    Engine::Routine AnimateColors();
    Engine::Routine AnimateWave();
    Engine::Routine AnimateJitter();
    Engine::Routine AnimateDangling();
    Engine::Routine AnimateReveal();
    Engine::Routine AnimateShakeA();
    Engine::Routine AnimateShakeB();
    using ShakeStep = void (VertexAttributeModifier::*)(Engine::Text&);
    // Both shakes: one `step` every kShakeStepSeconds while the text has characters.
    Engine::Routine AnimateShake(ShakeStep step);
    Engine::Routine AnimateWarp();

    // One step of the effects that move whole characters, over the text's shown characters.
    void ColorNextCharacter(Engine::Text& text, int& next);
    void WaveStep(Engine::Text& text, int step);
    void JitterStep(Engine::Text& text);
    void DanglingStep(Engine::Text& text, int step);
    void ShakeAStep(Engine::Text& text);
    void ShakeBStep(Engine::Text& text);
    void WarpStep(Engine::Text& text);

    Engine::RoutineHandle _routine;
    std::mt19937 _random{0x5eed};
    std::vector<VertexAnim> _vertexAnims;
};
