// A named image asset. Pixels are optional: placeholder art carries them for screenshots and
// previews; the terminal front end only needs the name and size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, or empty
};

using SpritePtr = std::shared_ptr<const Sprite>;

// A sprite that carries only its name: an icon a screen names without pixels of its own (front
// ends show the name).
inline SpritePtr NamedSprite(std::string name) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), 0, 0, {}});
}

}  // namespace Engine
