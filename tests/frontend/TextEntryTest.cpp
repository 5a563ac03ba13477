// Keys into the focused text field: typed text (letters that would press buttons too), Backspace
// and Delete, Enter ending the edit, other control keys dropped; no field without a focus.
#include <gtest/gtest.h>

#include <string>

#include "frontend/TextEntry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/InputField.h"

namespace {

TEST(TextEntryTest, KeysTypeIntoTheFocusedFieldUntilEnter) {
    Engine::Engine engine;
    auto& field = engine.CreateObject("UserName").AddComponent<Engine::InputField>();
    field.SetText("Emma");
    EXPECT_EQ(Frontend::TextEntry::Focused(engine), nullptr);
    field.ActivateInputField();
    ASSERT_EQ(Frontend::TextEntry::Focused(engine), &field);

    // "q" is a letter of the name here; Ctrl-A is dropped; the first key replaces the suggestion.
    for (char key : std::string("qiz\x01") + Frontend::TextEntry::kDelete +
                        Frontend::TextEntry::kBackspace + "a\xC3\xA9") {
        Frontend::TextEntry::Key(field, key);
    }
    EXPECT_EQ(field.text(), "qa\xC3\xA9");
    Frontend::TextEntry::Key(field, '\r');
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(Frontend::TextEntry::Focused(engine), nullptr);

    field.ActivateInputField();
    Frontend::TextEntry::TypeLine(field, "Mary Ann");
    EXPECT_EQ(field.text(), "Mary Ann");
    EXPECT_FALSE(field.isFocused());
}

}  // namespace
