// A named animation clip. Only its name and length matter to the game, which waits for clips to
// end; what a clip moves on screen is up to the front end, which looks it up by name.
#pragma once

#include <string>

namespace Engine {

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
};

}  // namespace Engine
