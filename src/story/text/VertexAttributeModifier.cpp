/*
 * Animates the letters of a text widget by rewriting their corners or colours, with one routine
 * running at a time. PlayAnimation stops the old routine, resets the geometry and starts the one
 * RoutineFor picks, which then loops over a step and a wait. Corner effects compute from
 * `layoutVertices` and write to `vertices`, so no step builds on the one before and letters do not
 * drift. Only shown, drawable characters below kAnimatedCharacters are touched. Stop resets the
 * geometry too, whereas a wave or dangling routine that reaches kMaxSteps leaves its last pose
 * standing.
 */
#include "story/text/VertexAttributeModifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Text.h"

namespace {

using Engine::Text;
using Engine::Vector3;
using Corners = std::array<Vector3, 4>;

// Corner order of the widget: bottom-left, top-left, top-right, bottom-right.
constexpr int kBottomLeft = 0;
constexpr int kTopLeft = 1;
constexpr int kTopRight = 2;
constexpr int kBottomRight = 3;

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kColorStepSeconds = 0.05f;
constexpr float kIdleStepSeconds = 0.25f;  // while there is nothing to animate
constexpr float kCurveStepSeconds = 0.025f;
constexpr float kShakeStepSeconds = 0.1f;
constexpr float kJitterStepSeconds = 0.1f;
// With steps 0.025 seconds apart, 50 of them make a cycle of about 1.25 seconds.
constexpr float kWaveStepsPerCycle = 50.0f;
constexpr float kDanglingStepsPerSwing = 25.0f;
constexpr float kRevealDegreesPerFrame = 15.0f;
constexpr int kRevealTurns = 6;  // 6 x 15 = 90 degrees: the letter is edge-on
constexpr float kRevealPassPause = 0.1f;

// Turns in the text's plane and keeps z. With y pointing up, positive degrees go
// counter-clockwise: 90 about the origin takes (1, 0) to (0, 1).
Vector3 RotateZ(const Vector3& v, const Vector3& pivot, float degrees) {
    const float radians = degrees * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float x = v.x - pivot.x;
    const float y = v.y - pivot.y;
    return {pivot.x + x * c - y * s, pivot.y + x * s + y * c, v.z};
}

Vector3 Midpoint(const Vector3& a, const Vector3& b) {
    return (a + b) * 0.5f;
}

// The middle of one diagonal is enough because a laid-out letter is a rectangle.
Vector3 Centre(const Corners& corners) {
    return Midpoint(corners[kBottomLeft], corners[kTopRight]);
}

// Blanks count here, so this is a limit for indices and not a number of drawn letters. The cap
// also keeps indices inside the per-letter table of the dangling effect.
int ShownCount(const Text& text) {
    return std::min(text.visibleCharacterCount(), VertexAttributeModifier::kAnimatedCharacters);
}

// Shown, within the animated range, and draws something (not a blank or a line break).
bool Animated(const Text& text, int index) {
    return index < ShownCount(text) && text.characters()[index].isVisible;
}

// Eases in and out at both ends: from -1 to 1, t = 0.25 gives 0.15625 of the way, which is
// -0.6875.
float SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// 0 .. length .. 0, repeating.
float PingPong(float t, float length) {
    // For length 1, t = 0.5 and t = 1.5 both give 0.5, and t = 2 is back at 0. Expects t of 0 or
    // more.
    const float wrapped = std::fmod(t, 2.0f * length);
    return length - std::fabs(wrapped - length);
}

// Starts inside out, so the first corner added sets all four limits and a box that got none is
// recognised by minX > maxX.
struct Bounds {
    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float minY = std::numeric_limits<float>::max();
    float maxY = std::numeric_limits<float>::lowest();

    void Add(const Corners& corners) {
        for (const Vector3& v : corners) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    bool empty() const { return minX > maxX; }
    // For an empty box the two extremes cancel out and the centre is the origin.
    Vector3 centre() const { return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f}; }
};

// The end of the run of shown characters that share the line of `begin`.
int LineEnd(const Text& text, int begin) {
    // `begin` must itself be a shown index. The result is at least begin + 1, which is what lets
    // the callers' loops over lines advance.
    const int shown = ShownCount(text);
    const int line = text.characters()[begin].line;
    int end = begin + 1;
    while (end < shown && text.characters()[end].line == line) {
        ++end;
    }
    return end;
}

// The laid-out box of the animated characters of [begin, end).
Bounds LaidOutBounds(const Text& text, int begin, int end) {
    // Built from the laid-out corners, so a pose written by an earlier step does not shift the
    // box.
    Bounds bounds;
    for (int i = begin; i < end; ++i) {
        if (Animated(text, i)) {
            bounds.Add(text.characters()[i].layoutVertices);
        }
    }
    return bounds;
}

// The next animated character from `from` on, cycling through the shown ones; -1 when none.
int NextAnimated(const Text& text, int from) {
    // With 5 shown and `from` = 3 the order is 3, 4, 0, 1, 2. With none shown the loop is not
    // entered, so there is no division by zero.
    const int shown = ShownCount(text);
    for (int k = 0; k < shown; ++k) {
        const int index = (from + k) % shown;
        if (Animated(text, index)) {
            return index;
        }
    }
    return -1;
}

}  // namespace

Engine::Text* VertexAttributeModifier::TextComponent() {
    // The lookup is repeated only while the weak reference is empty. Routines call this after
    // their waits, and a null result tells them to end.
    if (!m_TextComponent) {
        m_TextComponent.Reset(gameObject().GetComponent<Engine::Text>());
    }
    return m_TextComponent.Get();
}

void VertexAttributeModifier::OnEnable() {
    if (PlayOnEnable) {
        Play();
    }
}

void VertexAttributeModifier::PlayAnimation(AnimationMode mode) {
    // The old routine is stopped before the reset, so it cannot pose the letters again afterwards;
    // the new effect starts from the laid-out geometry.
    StopCoroutine(_routine);
    ResetText();
    _routine = StartCoroutine(RoutineFor(mode));
}

void VertexAttributeModifier::Stop() {
    StopCoroutine(_routine);
    _routine = {};
    ResetText();
}

void VertexAttributeModifier::ResetText() {
    if (Engine::Text* text = TextComponent()) {
        text->ResetGeometry();
    }
}

Engine::Routine VertexAttributeModifier::RoutineFor(AnimationMode mode) {
    switch (mode) {
        case AnimationMode::Color:
            return AnimateColors();
        case AnimationMode::Wave:
            return AnimateWave();
        case AnimationMode::Jitter:
            return AnimateJitter();
        case AnimationMode::Dangling:
            return AnimateDangling();
        case AnimationMode::Reveal:
            return AnimateReveal();
        case AnimationMode::ShakeA:
            return AnimateShakeA();
        case AnimationMode::ShakeB:
            return AnimateShakeB();
        case AnimationMode::Warp:
            return AnimateWarp();
    }
    // Reached only by a value outside the listed modes, which yields an empty routine.
    return {};
}

float VertexAttributeModifier::RandomRange(float min, float max) {
    // The distribution requires min <= max. Equal or reversed limits, and NaN, give `min` instead:
    // a range of 2 to -2 always yields 2.
    if (!(min < max)) {
        return min;
    }
    return std::uniform_real_distribution<float>(min, max)(_random);
}

// --- colour cycling

void VertexAttributeModifier::ColorNextCharacter(Engine::Text& text, int& next) {
    // The caller must have checked that an animated character exists, since -1 would be used as an
    // index below.
    const int index = NextAnimated(text, next);
    // Both limits are included, so a channel goes from 0 to 254 / 255, just under full.
    std::uniform_int_distribution<int> channel(0, 254);
    const Engine::Color color{channel(_random) / 255.0f, channel(_random) / 255.0f,
                              channel(_random) / 255.0f, 1.0f};
    text.characters()[index].colors.fill(color);
    text.MarkGeometryChanged();
    // May equal the shown count; NextAnimated wraps it round to the first character.
    next = index + 1;
}

Engine::Routine VertexAttributeModifier::AnimateColors() {
    int next = 0;
    for (;;) {
        Engine::Text* text = TextComponent();
        if (text == nullptr) {
            co_return;
        }
        // Nothing to colour yet, for instance before a typewriter shows its first letter, so it
        // looks again at a slower pace.
        if (NextAnimated(*text, next) < 0) {
            co_await Engine::WaitForSeconds(kIdleStepSeconds);
            continue;
        }
        ColorNextCharacter(*text, next);
        co_await Engine::WaitForSeconds(kColorStepSeconds);
    }
}

// --- wave

void VertexAttributeModifier::WaveStep(Engine::Text& text, int step) {
    // The full character count, not the shown one, so a letter's place on the wave does not shift
    // while more letters appear.
    const float count = static_cast<float>(text.characterCount());
    const int shown = ShownCount(text);
    for (int i = 0; i < shown; ++i) {
        if (!Animated(text, i)) {
            continue;
        }
        Text::CharacterInfo& c = text.characters()[i];
        // Letter 10 of 40 at step 25 has phase 0.25 + 0.5 = 0.75. The phase is not wrapped here
        // and goes past 1 as the steps add up.
        const float phase =
            static_cast<float>(i) / count + static_cast<float>(step) / kWaveStepsPerCycle;
        const Vector3 raise{0.0f, VertexCurve.Evaluate(phase) * CurveScale, 0.0f};
        for (int k = 0; k < 4; ++k) {
            c.vertices[k] = c.layoutVertices[k] + raise;
        }
    }
    text.MarkGeometryChanged();
}

Engine::Routine VertexAttributeModifier::AnimateWave() {
    const Engine::WaitForSeconds period(kCurveStepSeconds);
    for (int step = 0; step < kMaxSteps; ++step) {
        Engine::Text* text = TextComponent();
        if (text == nullptr) {
            co_return;
        }
        WaveStep(*text, step);
        co_await period;
    }
}

// --- jitter

void VertexAttributeModifier::JitterStep(Engine::Text& text) {
    const int shown = ShownCount(text);
    for (int i = 0; i < shown; ++i) {
        if (!Animated(text, i)) {
            continue;
        }
        Text::CharacterInfo& c = text.characters()[i];
        // The middle of the bottom edge is the pivot, so a letter rocks on its foot.
        const Vector3 pivot =
            Midpoint(c.layoutVertices[kBottomLeft], c.layoutVertices[kBottomRight]);
        // With a CurveScale of 4 each axis moves by up to 1 unit either way. The scale is applied
        // outside RandomRange, so a negative one does not reverse the limits.
        const Vector3 offset{RandomRange(-0.25f, 0.25f) * CurveScale,
                             RandomRange(-0.25f, 0.25f) * CurveScale, 0.0f};
        const float angle = RandomRange(-5.0f, 5.0f) * AngleMultiplier;
        for (int k = 0; k < 4; ++k) {
            c.vertices[k] = RotateZ(c.layoutVertices[k], pivot, angle) + offset;
        }
    }
    text.MarkGeometryChanged();
}

Engine::Routine VertexAttributeModifier::AnimateJitter() {
    for (;;) {
        Engine::Text* text = TextComponent();
        if (text == nullptr) {
            co_return;
        }
        JitterStep(*text);
        // SpeedMultiplier stretches the wait: 2 gives 0.2 seconds between steps, 0.5 gives 0.05.
        co_await Engine::WaitForSeconds(kJitterStepSeconds * SpeedMultiplier);
    }
}

// --- dangling

void VertexAttributeModifier::DanglingStep(Engine::Text& text, int step) {
    const int shown = ShownCount(text);
    for (int i = 0; i < shown; ++i) {
        if (!Animated(text, i)) {
            continue;
        }
        // The index is in range because ShownCount is capped at the table's size.
        VertexAnim& anim = _vertexAnims[i];
        // At speed 1 the swing is 0 at step 0, 1 at step 25 and 0 again at step 50, so the angle
        // runs from -angleRange to +angleRange and back.
        const float swing =
            PingPong(static_cast<float>(step) / kDanglingStepsPerSwing * anim.speed, 1.0f);
        anim.angle = anim.angleRange * SmoothStep(-1.0f, 1.0f, swing);
        Text::CharacterInfo& c = text.characters()[i];
        // The middle of the top edge is the pivot, so the letter hangs from it.
        const Vector3 pivot = Midpoint(c.layoutVertices[kTopLeft], c.layoutVertices[kTopRight]);
        for (int k = 0; k < 4; ++k) {
            c.vertices[k] = RotateZ(c.layoutVertices[k], pivot, anim.angle);
        }
    }
    text.MarkGeometryChanged();
}

Engine::Routine VertexAttributeModifier::AnimateDangling() {
    // The whole table is drawn afresh at each start, including entries for letters not shown yet,
    // so a letter that appears later already has its own range and speed.
    _vertexAnims.assign(kAnimatedCharacters, VertexAnim{});
    for (VertexAnim& anim : _vertexAnims) {
        anim.angleRange = RandomRange(DanglingRange.x, DanglingRange.y);
        anim.speed = RandomRange(DanglingSpeed.x, DanglingSpeed.y);
    }
    for (int step = 0; step < kMaxSteps; ++step) {
        Engine::Text* text = TextComponent();
        if (text == nullptr) {
            co_return;
        }
        DanglingStep(*text, step);
        co_await Engine::WaitForSeconds(DangleRefresh);
    }
}

// --- reveal: each letter turns edge-on about its vertical middle, one after the other

namespace {

// Width turns into depth: a corner 10 units from the middle sits 5 units away at 60 degrees and
// practically on the middle at 90, where the letter has no visible width.
void TurnAboutVerticalMiddle(Text::CharacterInfo& c, float degrees) {
    const float middle = Centre(c.layoutVertices).x;
    const float radians = degrees * kDegreesToRadians;
    for (int k = 0; k < 4; ++k) {
        const float dx = c.layoutVertices[k].x - middle;
        c.vertices[k] = {middle + dx * std::cos(radians), c.layoutVertices[k].y,
                         c.layoutVertices[k].z + dx * std::sin(radians)};
    }
}

}  // namespace

Engine::Routine VertexAttributeModifier::AnimateReveal() {
    // Passes alternate: one turns the letters edge-on and leaves them there, the next brings them
    // back.
    bool turningAway = true;
    for (;;) {
        for (int i = 0; TextComponent() != nullptr && i < ShownCount(*TextComponent()); ++i) {
            for (int turn = 1; turn <= kRevealTurns; ++turn) {
                Engine::Text* text = TextComponent();
                if (!Animated(*text, i)) {
                    // A blank is passed over without using a frame.
                    break;
                }
                // Going away the six frames show 15, 30 up to 90 degrees; coming back they show
                // 75, 60 down to 0, which ends on the laid-out pose.
                const float turned = static_cast<float>(turn) * kRevealDegreesPerFrame;
                const float maxTurn = kRevealTurns * kRevealDegreesPerFrame;
                TurnAboutVerticalMiddle(text->characters()[i],
                                        turningAway ? turned : maxTurn - turned);
                text->MarkGeometryChanged();
                co_await Engine::NextFrame{};
            }
        }
        if (TextComponent() == nullptr) {
            co_return;
        }
        // When no letter is shown this is the only wait of a pass, and without it the loop would
        // never give control back.
        co_await Engine::WaitForSeconds(kRevealPassPause);
        turningAway = !turningAway;
    }
}

// --- shaking: one turn per line, one scale per letter

void VertexAttributeModifier::ShakeAStep(Engine::Text& text) {
    const int shown = ShownCount(text);
    for (int begin = 0; begin < shown;) {
        const int end = LineEnd(text, begin);
        // The box covers only the letters shown so far, so the line's middle moves while a
        // typewriter extends the line. A line of blanks has an empty box, but then no letter uses
        // the middle.
        const Vector3 middle = LaidOutBounds(text, begin, end).centre();
        const float angle = RandomRange(-0.25f, 0.25f) * RotationMultiplier;
        for (int i = begin; i < end; ++i) {
            if (!Animated(text, i)) {
                continue;
            }
            // A ScaleMultiplier of 10 gives scales between 0.985 and 1.015.
            const float scale =
                RandomRange(0.995f - 0.001f * ScaleMultiplier, 1.005f + 0.001f * ScaleMultiplier);
            Text::CharacterInfo& c = text.characters()[i];
            for (int k = 0; k < 4; ++k) {
                // Scaling is about the line's middle, so it also moves the letter towards or away
                // from that middle.
                c.vertices[k] =
                    RotateZ(middle + (c.layoutVertices[k] - middle) * scale, middle, angle);
            }
        }
        begin = end;
    }
    text.MarkGeometryChanged();
}

void VertexAttributeModifier::ShakeBStep(Engine::Text& text) {
    const int shown = ShownCount(text);
    for (int begin = 0; begin < shown;) {
        const int end = LineEnd(text, begin);
        const Vector3 middle = LaidOutBounds(text, begin, end).centre();
        const float angle = RandomRange(-RotationMultiplier, RotationMultiplier);
        for (int i = begin; i < end; ++i) {
            if (!Animated(text, i)) {
                continue;
            }
            // ScaleMultiplier is the full deviation here, unlike in ShakeAStep: 0.1 gives 0.9 to
            // 1.1.
            const float scale = RandomRange(1.0f - ScaleMultiplier, 1.0f + ScaleMultiplier);
            Text::CharacterInfo& c = text.characters()[i];
            const Vector3 own = Centre(c.layoutVertices);
            for (int k = 0; k < 4; ++k) {
                // Scaling is about the letter's own centre, so its size changes in place; the turn
                // is still about the line's middle, which keeps the line together.
                c.vertices[k] = RotateZ(own + (c.layoutVertices[k] - own) * scale, middle, angle);
            }
        }
        begin = end;
    }
    text.MarkGeometryChanged();
}

Engine::Routine VertexAttributeModifier::AnimateShakeA() {
    // Not a coroutine itself: it hands back the shared loop with its step chosen.
    return AnimateShake(&VertexAttributeModifier::ShakeAStep);
}

Engine::Routine VertexAttributeModifier::AnimateShakeB() {
    return AnimateShake(&VertexAttributeModifier::ShakeBStep);
}

// The loop both shakes share; `step` is the member function that poses the letters once.
Engine::Routine VertexAttributeModifier::AnimateShake(ShakeStep step) {
    for (;;) {
        Engine::Text* text = TextComponent();
        if (text == nullptr) {
            co_return;
        }
        if (text->characterCount() == 0) {
            co_await Engine::WaitForSeconds(kIdleStepSeconds);
            continue;
        }
        (this->*step)(*text);
        co_await Engine::WaitForSeconds(kShakeStepSeconds);
    }
}

// --- warp: the text bent along the curve

void VertexAttributeModifier::WarpStep(Engine::Text& text) {
    // The bounds of the whole laid-out text, so the bend stays put while a typewriter reveals it.
    Bounds bounds;
    for (const Text::CharacterInfo& c : text.characters()) {
        if (c.isVisible) {
            bounds.Add(c.layoutVertices);
        }
    }
    const float width = bounds.maxX - bounds.minX;
    // Text with no drawable letter or no width is left as it is, because the width is a divisor
    // below.
    if (bounds.empty() || width <= 0.0f) {
        return;
    }
    const int shown = ShownCount(text);
    for (int i = 0; i < shown; ++i) {
        if (!Animated(text, i)) {
            continue;
        }
        Text::CharacterInfo& c = text.characters()[i];
        const Vector3 base =
            Midpoint(c.layoutVertices[kBottomLeft], c.layoutVertices[kBottomRight]);
        // Runs from 0 at the left edge to 1 at the right: with minX -100 and width 200, a base at
        // x = -50 gives 0.25.
        const float along = (base.x - bounds.minX) / width;
        const Vector3 lift{0.0f, VertexCurve.Evaluate(along) * CurveScale, 0.0f};
        // The curve's slope per unit of text width gives the letter's tilt.
        const float angle =
            std::atan(VertexCurve.Slope(along) * CurveScale / width) / kDegreesToRadians;
        // A slope of 2, a CurveScale of 50 and a width of 100 give atan(1), or 45 degrees. Turning
        // about the base first leaves that point in place, so the lift puts it exactly on the
        // curve.
        for (int k = 0; k < 4; ++k) {
            c.vertices[k] = RotateZ(c.layoutVertices[k], base, angle) + lift;
        }
    }
    text.MarkGeometryChanged();
}

Engine::Routine VertexAttributeModifier::AnimateWarp() {
    const Engine::WaitForSeconds period(kCurveStepSeconds);
    // Repeating the step bends letters shown since the last one and picks up changes to the curve
    // or its scale.
    for (;;) {
        Engine::Text* text = TextComponent();
        if (text == nullptr) {
            co_return;
        }
        WarpStep(*text);
        co_await period;
    }
}
