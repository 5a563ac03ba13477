// Reads the loaded scenes into a Screen, from widget state only, so that every screen (the ones
// built now and the ones still to come) is drawn without code of its own.
//
// What is shown, in draw order (loaded scenes in load order, depth first, then canvas sorting
// order: the order Engine::Input hits widgets in), read top to bottom by the objects'
// RectTransform positions within one sorting order:
//   - inactive objects, subtrees under a CanvasGroup of alpha 0 and Decoration are hidden;
//   - every item carries the role of its nearest marked object (Engine::WidgetRole) and the
//     window it lies in (a Window-marked object, else the root of a higher canvas);
//   - a Text shows its visible characters (a typewriter's progress), saying whether all are;
//   - an image is shown only as Scenery (its label or sprite in words); a filled one is a bar;
//   - a Person or Heroine is one item: its label and the sprites of its own images in words;
//   - a Selectable (Button, Toggle, ...) is one item labelled by the texts below it (Price texts
//     apart), with its key (see KeyAssigner) and whether a press would reach it now
//     (interactable, and not covered by anything above it);
//   - the object named "DialogueArea" is the dialogue area: Enter or space taps it, unless
//     something on a higher canvas covers it. Its children are shown as usual.
#pragma once

#include "frontend/KeyAssigner.h"
#include "frontend/Screen.h"

namespace Engine {
class Engine;
}

namespace Engine {
class InputField;
}

namespace Frontend {

class ScreenCapture {
public:
    static constexpr const char* kTapAreaName = "DialogueArea";

    explicit ScreenCapture(Engine::Engine& engine) : _engine(engine) {}

    // The screen of the engine's current state. Keys stay stable across calls.
    Screen Capture();

    // Operates the widget behind `key` on `screen` (captured this frame): Enter, '\r' or ' '
    // taps the dialogue area, other keys press the button showing them. True when a widget got
    // the press.
    bool Press(const Screen& screen, char key);
    // Operates the button whose key, label or object name is `name`, when it can be pressed.
    bool PressNamed(const Screen& screen, const std::string& name);
    // The button whose key, label or object name is `name`, pressable or not; nullptr when none.
    static const ScreenItem* Named(const Screen& screen, const std::string& name);
    // The same, only when it can be pressed now.
    static const ScreenItem* PressableNamed(const Screen& screen, const std::string& name);

private:
    bool Operate(const ScreenItem& item);

    Engine::Engine& _engine;
    KeyAssigner _keys;
};

}  // namespace Frontend
