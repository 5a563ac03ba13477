// Typing into the text field being edited: while a field has the focus (a press on it gives it),
// the keys are its text, not button keys; Enter ends the edit, Backspace (or Delete, as many
// terminals send it) takes a character back.
#pragma once

#include <string_view>

namespace Engine {
class Engine;
class InputField;
}  // namespace Engine

namespace Frontend {

class TextEntry {
public:
    static constexpr char kBackspace = 8;
    static constexpr char kDelete = 127;

    // The focused field of the loaded scenes, or nullptr.
    static Engine::InputField* Focused(Engine::Engine& engine);
    // Applies one key to `field`: Enter ends the edit, Backspace or Delete erases, any other
    // printable byte (UTF-8 continuation bytes too) is typed; other control keys are dropped.
    static void Key(Engine::InputField& field, char key);
    // Types `text` and ends the edit, as a player typing it and pressing Enter.
    static void TypeLine(Engine::InputField& field, std::string_view text);
};

}  // namespace Frontend
