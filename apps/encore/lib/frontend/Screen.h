// What the terminal shows of one frame: the visible widgets of the loaded scenes as a flat list in
// reading order, each with the key that operates it. Made by ScreenCapture from widget state only
// and turned into lines by ScreenFormatter, so the same screen is drawn in a terminal, printed in
// a headless transcript and compared in tests.
#pragma once

#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Frontend {

enum class ItemKind {
    Text,    // a label's visible characters
    Image,   // a sprite or a coloured area, shown as a labelled line
    Bar,     // a filled image: a progress bar
    Button,  // an operable widget with its key
    Tap,     // the dialogue area, operated with Enter or space
};

struct ScreenItem {
    ItemKind kind = ItemKind::Text;
    std::string objectName;
    std::string text;   // label, visible characters, or sprite name / colour
    char key = 0;       // Button: 'a'..'z' or '1'..'9'; 0: not operable now
    float fill = 0.0f;  // Bar: 0..1
    int layer = 0;      // canvas sorting order; a new layer is drawn after a rule
    Engine::GameObject* object = nullptr;  // valid during the frame it was captured in
};

struct Screen {
    std::vector<ScreenItem> items;

    // The item operated by `key`; nullptr when no visible widget has it.
    const ScreenItem* ItemWithKey(char key) const;
    // The dialogue area, when one is visible.
    const ScreenItem* TapArea() const;
};

}  // namespace Frontend
