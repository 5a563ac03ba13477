// The pad beside the season wheel: dragging on it rolls the wheel. While the pointer is held the
// drag is measured every frame in sixths of the screen height; on release a drag of more than
// half a sixth rolls by the nearest whole number of slots (dragging up rolls down, bringing the
// next season into the middle).
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/widgets/PointerHandler.h"

namespace Menus {

class EpisodesWheel;

class TouchPadWheel : public Engine::Component, public Engine::PointerHandler {
public:
    EpisodesWheel* wheel = nullptr;
    bool holding = false;
    int touchPadMultiplierHeight = 1;
    float multiplier = 0.0f;

    void OnPointerDown(const Engine::PointerEvent& event) override;
    void OnPointerUp(const Engine::PointerEvent& event) override;
    // Rolls the wheel when the last drag was long enough.
    void RollWheel();

protected:
    void Awake() override;

private:
    Engine::Routine Follow();
    void Measure(float pointerY);

    float _startY = 0.0f;
    std::optional<Engine::RoutineHandle> _following;
};

}  // namespace Menus
