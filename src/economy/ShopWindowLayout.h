// The shop window's objects, as a screen editor places them: the tab buttons, the offer carousel
// with its dots, the gem and ticket panels with one product button per pack, a rewarded-ad button
// on the gem panel, and Close. Built into the scene being loaded, under the screen's root.
#pragma once

class ShopWindow;

namespace Engine {
class GameObject;
}

class ShopWindowLayout {
public:
    // Builds the window, inactive, on a canvas above the screen's own; returns its component.
    static ShopWindow& Build(Engine::GameObject& parent);
};
