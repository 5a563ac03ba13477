/*
 * Routes every text change through SetText, which cuts it to the limit, redraws the Text and then
 * notifies. Typing and backspace work at the end of the text or on the whole selection.
 */
#include "platform/engine/widgets/InputField.h"

#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Utf8.h"

namespace Engine {

void InputField::SetText(std::string_view text) {
    std::string_view kept = _characterLimit > 0 ? Utf8::Prefix(text, _characterLimit) : text;
    if (kept == _text) {
        return;
    }
    _text = std::string(kept);
    ShowText();
    onValueChanged(_text);
}

void InputField::ShowText() {
    if (Text* shown = textComponent.Get()) {
        shown->SetText(_focused ? _text + caret : _text);
    }
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    // Passes a copy, since SetText takes a view and assigns to _text, which the view must not
    // point into.
    SetText(std::string(_text));
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || _focused) {
        return;
    }
    _focused = true;
    _allSelected = onFocusSelectAll && !_text.empty();
    ShowText();
}

void InputField::Type(std::string_view characters) {
    if (!CanType()) {
        return;
    }
    // Listeners hear the new text once, not the cleared one in between.
    const std::string kept = _allSelected ? std::string() : _text;
    _allSelected = false;
    SetText(kept + std::string(characters));
}

void InputField::Backspace() {
    if (!CanType()) {
        return;
    }
    if (_allSelected) {
        _allSelected = false;
        SetText("");
        return;
    }
    if (_text.empty()) {
        return;
    }
    // Counts characters, not bytes, so a multi-byte character is removed whole.
    const size_t count = Utf8::CountCharacters(_text);
    SetText(std::string(Utf8::Prefix(_text, count - 1)));
}

void InputField::EndEdit() {
    if (!_focused) {
        return;
    }
    // Clears the focus first, so ShowText drops the caret and a listener that calls EndEdit again
    // returns at once.
    _focused = false;
    _allSelected = false;
    ShowText();
    onEndEdit(_text);
}

}  // namespace Engine
