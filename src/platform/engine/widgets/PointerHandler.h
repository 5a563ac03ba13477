// The pointer events Input routes to the widget under the pointer. A component that reacts to taps
// (a button, a screen's tap zone) implements this next to Component:
//
//   class TapZone : public Engine::Component, public Engine::PointerHandler {
//       void OnPointerClick(const Engine::PointerEvent&) override { ... }
//   };
#pragma once

#include "platform/engine/Math.h"

namespace Engine {

struct PointerEvent {
    Vector2 position;  // screen pixels, origin at the bottom-left
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    // False makes Input treat the handler as absent for this press (a non-interactable button).
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnPointerDown(const PointerEvent& event) {}
    virtual void OnPointerUp(const PointerEvent& event) {}
    // The pointer moved while this handler holds the press (it took the down).
    virtual void OnPointerDrag(const PointerEvent& event) {}
    // Down and up both landed on this handler.
    virtual void OnPointerClick(const PointerEvent& event) {}
};

}  // namespace Engine
