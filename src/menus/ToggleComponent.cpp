/*
 * Draws a switch from a single amount between 0 (off) and 1 (on), which Place turns into handle
 * position and background colour. Init jumps to an end of that range, while Switch changes isOn
 * first and lets the Slide coroutine catch up.
 */
#include "menus/ToggleComponent.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/Ease.h"

namespace {

Engine::Color Blend(const Engine::Color& from, const Engine::Color& to, float t) {
    return Engine::Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                         from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

}  // namespace

void ToggleComponent::Place(float onAmount) {
    if (handleTransform != nullptr) {
        // With the default positions an amount of 0.25 puts the handle at x = -40 + 80 * 0.25 =
        // -20.
        handleTransform->transform.localPosition = offPos + (onPos - offPos) * onAmount;
    }
    if (bgImage != nullptr) {
        bgImage->color = Blend(offColorBg, onColorBg, onAmount);
    }
}

void ToggleComponent::DrawState() {
    if (stateText != nullptr) {
        const char* state = isOn ? "On" : "Off";
        stateText->SetText(caption.empty() ? std::string(state) : caption + ": " + state);
    }
}

void ToggleComponent::Init(bool on) {
    // A slide still running would keep moving the handle; stopping it also skips its last step, so
    // Init enables the button itself.
    StopAllCoroutines();
    isOn = on;
    Place(on ? 1.0f : 0.0f);
    DrawState();
    if (handleButton != nullptr) {
        handleButton->interactable = true;
    }
}

void ToggleComponent::Switch() {
    isOn = !isOn;
    DrawState();
    if (handleButton != nullptr) {
        handleButton->interactable = false;
    }
    StartCoroutine(Slide(isOn));
}

Engine::Routine ToggleComponent::Slide(bool toOn) {
    float elapsed = 0.0f;
    // A timeToSwitch of 0 skips the loop, and with it the division.
    while (elapsed < timeToSwitch) {
        const float t =
            std::clamp(Ease::Do(elapsed / timeToSwitch, EaseType::easeInOut_x3), 0.0f, 1.0f);
        Place(toOn ? t : 1.0f - t);
        co_await Engine::NextFrame{};
        elapsed += Engine::Current().deltaTime();
    }
    // Frames seldom end exactly on timeToSwitch, so the final position is set outright.
    Place(toOn ? 1.0f : 0.0f);
    if (handleButton != nullptr) {
        handleButton->interactable = true;
    }
}
