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

}  // namespace Engine
