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
    // The product ids of the packs, in the order of their buttons.
    static constexpr const char* kGemProducts[] = {"diamonds_20", "diamonds_60", "diamonds_130",
                                                   "diamonds_320"};
    static constexpr const char* kTicketProducts[] = {"tickets_5", "tickets_15"};
    static constexpr const char* kOfferProducts[] = {"special_offer", "discount_offer"};

    // Builds the window, inactive, on a canvas above the screen's own; returns its component.
    static ShopWindow& Build(Engine::GameObject& parent);
};
