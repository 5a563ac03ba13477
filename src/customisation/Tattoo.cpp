// Tattoo catalogue entries from sprite names.
#include "customisation/Tattoo.h"

#include <cctype>

#include "story/appearance/AppearanceAtlas.h"

namespace Customisation {

namespace {

// Turns sprites into catalogue entries by reading the price out of the sprite's name; a name
// without a usable price gives no entry.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::optional<int32_t> FirstNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && !IsDigit(text[at])) {
        ++at;
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the run is:
        // 2147483647 passes, 2147483648 is refused at its last digit.
        if (value > INT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<Tattoo> Tattoo::FromSpriteName(std::string_view spriteName) {
    const std::optional<int32_t> cost = FirstNumber(spriteName);
    if (!cost) {
        return std::nullopt;
    }
    Tattoo tattoo;
    tattoo.Cost = *cost;
    tattoo.Name = AppearanceAtlas::TattooNameOf(spriteName);
    return tattoo;
}

std::optional<Tattoo> Tattoo::FromSprite(Engine::SpritePtr sprite) {
    if (sprite == nullptr) {
        return std::nullopt;
    }
    std::optional<Tattoo> tattoo = FromSpriteName(sprite->name);
    if (tattoo) {
        // Moved only after the name has been read from it; the entry then holds the sprite.
        tattoo->Image = std::move(sprite);
    }
    return tattoo;
}

}  // namespace Customisation
