/*
 * Turns a vertical drag into a roll of the wheel. A press stores the start height and starts
 * Follow, which refreshes multiplier each frame; the release stops it, measures once more and
 * rolls if the drag was long enough.
 */
#include "menus/wheel/TouchPadWheel.h"

#include <algorithm>
#include <cmath>

#include "menus/wheel/EpisodesWheel.h"
#include "platform/engine/Engine.h"

namespace Menus {

namespace {

constexpr float kLeastRoll = 0.5f;

}  // namespace

void TouchPadWheel::Awake() {
    // Whole pixels: a height of 1080 gives 180. The minimum of 1 keeps Measure from dividing by
    // zero.
    touchPadMultiplierHeight = std::max(1, static_cast<int>(Engine::Current().screenSize.y) / 6);
}

void TouchPadWheel::OnPointerDown(const Engine::PointerEvent& event) {
    // A second press during a drag must not move its start point.
    if (holding) {
        return;
    }
    holding = true;
    _startY = event.position.y;
    multiplier = 0.0f;
    _following = StartCoroutine(Follow());
}

void TouchPadWheel::Measure(float pointerY) {
    multiplier = (pointerY - _startY) / static_cast<float>(touchPadMultiplierHeight);
}

Engine::Routine TouchPadWheel::Follow() {
    while (holding && Engine::Current().pointer.held) {
        Measure(Engine::Current().pointer.position.y);
        co_await Engine::NextFrame{};
    }
    _following.reset();
}

void TouchPadWheel::OnPointerUp(const Engine::PointerEvent& event) {
    if (!holding) {
        return;
    }
    holding = false;
    // Follow may have ended by itself and cleared the handle already.
    if (_following) {
        StopCoroutine(*_following);
        _following.reset();
    }
    // Where the pointer was let go counts too: a drag within one frame still rolls.
    Measure(event.position.y);
    RollWheel();
}

void TouchPadWheel::RollWheel() {
    // With a unit of 180 pixels, 90 gives exactly 0.5 and does nothing, while 100 gives about 0.56
    // and rolls.
    if (wheel != nullptr && std::abs(multiplier) > kLeastRoll) {
        wheel->RollWheelWithSwipe(multiplier);
    }
}

}  // namespace Menus
