// Look-ups over a captured screen.
#include "frontend/Screen.h"

namespace Frontend {

const ScreenItem* Screen::ButtonWithKey(char key) const {
    if (key == 0) {
        return nullptr;
    }
    for (const ScreenItem& item : items) {
        if (item.kind == ItemKind::Button && item.key == key) {
            return &item;
        }
    }
    return nullptr;
}

const ScreenItem* Screen::ItemWithKey(char key) const {
    const ScreenItem* item = ButtonWithKey(key);
    return item != nullptr && item->pressable ? item : nullptr;
}

const ScreenItem* Screen::TapArea() const {
    for (const ScreenItem& item : items) {
        if (item.kind == ItemKind::Tap) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace Frontend
