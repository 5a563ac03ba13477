// A tattoo of the catalogue the tattoo picker offers: its name, its price in gems and its sprite.
// Both come from the sprite's name: "rose-15" is the tattoo "rose" for 15 gems. The stored lists
// of worn and bought tattoos hold names, never sprite names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/widgets/Sprite.h"

namespace Customisation {

class Tattoo {
public:
    // The entry of a tattoo sprite: Cost is the first run of decimal digits of the name, Name the
    // name without any digit or hyphen. None when the name carries no price that fits a 32-bit
    // count (such a tattoo cannot be sold, and free by mistake is worse than missing).
    static std::optional<Tattoo> FromSprite(Engine::SpritePtr sprite);
    static std::optional<Tattoo> FromSpriteName(std::string_view spriteName);

    // Bought tattoos cost nothing from then on.
    void SetZeroPrice() { Cost = 0; }

    std::string Name;
    int32_t Cost = 0;
    Engine::SpritePtr Image;
};

}  // namespace Customisation
