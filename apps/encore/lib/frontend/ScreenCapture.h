// Reads the loaded scenes into a Screen, from widget state only, so that every screen (the ones
// built now and the ones still to come) is drawn without code of its own.
//
// What is shown, in draw order (loaded scenes in load order, depth first, then canvas sorting
// order: the order Engine::Input hits widgets in), read top to bottom by the objects'
// RectTransform positions within one sorting order:
//   - inactive objects and subtrees under a CanvasGroup of alpha 0 are hidden;
//   - a Text shows its visible characters (a typewriter's progress);
//   - an Image shows its sprite name, or its colour when it has none; a filled one is a bar;
//   - a Selectable (Button, Toggle, ...) is one item labelled by the texts below it, with a key
//     when a press would reach it (interactable, and not covered by anything above it);
//   - the object named "DialogueArea" is the dialogue area: Enter or space taps it, unless
//   something
//     on a higher canvas covers it. Its children are shown as usual (the line sits inside it).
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
    // Operates the button whose key, label or object name is `name`.
    bool PressNamed(const Screen& screen, const std::string& name);
    // Types `text` into the focused text field (else the first one a press reaches, focused) and
    // ends the edit; false when the screen has none.
    bool Type(const Screen& screen, const std::string& text);
    // The text field that takes typing now, if any.
    static Engine::InputField* FocusedField(const Screen& screen);

private:
    bool Operate(const ScreenItem& item);

    Engine::Engine& _engine;
    KeyAssigner _keys;
};

}  // namespace Frontend
