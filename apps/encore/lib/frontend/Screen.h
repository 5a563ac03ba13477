// What the terminal shows of one frame: the visible widgets of the loaded scenes as a flat list in
// reading order, each with its role on the screen and the key that operates it. Made by
// ScreenCapture from widget state only and laid out by ScreenFormatter, so the same screen is
// drawn in a terminal, printed in a headless transcript and compared in tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/widgets/WidgetRole.h"

namespace Engine {
class GameObject;
}

namespace Frontend {

enum class ItemKind {
    Text,    // a label's visible characters
    Image,   // a sprite shown as words (scenery)
    Bar,     // a filled image: a progress bar
    Button,  // an operable widget with its key
    Tap,     // the dialogue area, operated with Enter or space
    Person,  // someone on stage: a name and what the figure's images show
};

struct ScreenItem {
    ItemKind kind = ItemKind::Text;
    Engine::Role role = Engine::Role::None;
    std::string objectName;
    std::string text;                 // label, visible characters, sprite in words, person's name
    std::string price;                // Button: what it costs ("12 gems"); empty when free
    std::vector<std::string> facets;  // Person: pose, outfit, expression, in words
    std::optional<bool> on;           // Button: the state of a switch or a choice
    char key = 0;                     // Button: 'a'..'z' or '1'..'9'; Tap: '\r'; 0: none
    bool pressable = false;           // a press would reach it now (not covered, interactable)
    bool complete = true;             // Text: typed out to its end
    float fill = 0.0f;                // Bar: 0..1
    int layer = 0;                    // canvas sorting order
    // The window the item lies in (its Window-marked object, else its higher canvas' root);
    // nullptr for the screen itself. Items of one window are drawn together in one box.
    const Engine::GameObject* window = nullptr;
    Engine::GameObject* object = nullptr;  // valid during the frame it was captured in
};

struct Screen {
    std::vector<ScreenItem> items;

    // The item that `key` would operate now; nullptr when no pressable widget has it.
    const ScreenItem* ItemWithKey(char key) const;
    // The button showing `key`, pressable or not; nullptr when none shows it.
    const ScreenItem* ButtonWithKey(char key) const;
    // The dialogue area, when one is visible.
    const ScreenItem* TapArea() const;
};

}  // namespace Frontend
