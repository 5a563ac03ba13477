// A one-line text entry. A tap focuses it; the front end types into the focused field and ends the
// edit (enter, or focus lost), which tells the onEndEdit listeners. The text never exceeds
// characterLimit characters (0: no limit). Focusing selects the whole text (onFocusSelectAll), so
// that the first key typed replaces a suggested text and a backspace clears it. textComponent,
// when set, shows the text, followed by the caret while the field is being edited: front ends
// draw that Text like any other.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Selectable.h"

namespace Engine {

class Text;

class InputField : public Selectable {
public:
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    // Weak: the field's edit ends (and redraws) when it is destroyed, perhaps after its Text.
    WeakRef<Text> textComponent;
    bool onFocusSelectAll = true;
    std::string caret = "_";

    const std::string& text() const { return _text; }
    // Cut to the character limit; notifies onValueChanged when the text changes.
    void SetText(std::string_view text);
    int characterLimit() const { return _characterLimit; }
    // A lower limit cuts the current text at once.
    void SetCharacterLimit(int limit);

    bool isFocused() const { return _focused; }
    bool isAllSelected() const { return _allSelected; }
    void ActivateInputField();
    // Typing by the player: ignored unless the field is focused and interactable.
    void Type(std::string_view characters);
    void Backspace();
    // Unfocuses and tells onEndEdit; nothing happens when the field is not focused.
    void EndEdit();

    void OnPointerClick(const PointerEvent& event) override { ActivateInputField(); }

protected:
    void OnDisable() override { EndEdit(); }

private:
    bool CanType() const { return _focused && IsInteractable(); }
    void ShowText();

    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
    bool _allSelected = false;
};

}  // namespace Engine
