// A named animation clip. The game waits for clips to end, so their name and length matter to it;
// a clip that shows or hides its object also fades the object's CanvasGroup, which is what front
// ends read (a frame faded out is not drawn). Other motion is not modelled.
#pragma once

#include <optional>
#include <string>

namespace Engine {

struct AnimationClip {
    // The CanvasGroup alpha at the clip's start and end; it moves linearly in between and stays
    // at `to` once the clip has ended.
    struct Fade {
        float from = 0.0f;
        float to = 1.0f;
    };

    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::optional<Fade> fade;
};

}  // namespace Engine
