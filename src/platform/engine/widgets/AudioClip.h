// A named sound. The game only needs its name and length; the front end finds the samples by name.
#pragma once

#include <memory>
#include <string>

namespace Engine {

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine
