// Keys into the focused text field.
#include "frontend/TextEntry.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/widgets/InputField.h"

namespace Frontend {

Engine::InputField* TextEntry::Focused(Engine::Engine& engine) {
    for (Engine::InputField* field : engine.FindObjectsOfType<Engine::InputField>()) {
        if (field->isFocused()) {
            return field;
        }
    }
    return nullptr;
}

void TextEntry::Key(Engine::InputField& field, char key) {
    if (key == '\r' || key == '\n') {
        field.EndEdit();
        return;
    }
    // Must come before the control key test: 8 is below 0x20 and would be dropped there, while 127
    // is above it and would be typed.
    if (key == kBackspace || key == kDelete) {
        field.Backspace();
        return;
    }
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without the cast it would count
    // as a control key.
    if (static_cast<unsigned char>(key) < 0x20) {
        return;
    }
    field.Type(std::string(1, key));
}

void TextEntry::TypeLine(Engine::InputField& field, std::string_view text) {
    field.Type(text);
    field.EndEdit();
}

}  // namespace Frontend
