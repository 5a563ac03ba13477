// A camera as plain state: the pixel size it draws, its orthographic size, and the render texture
// it draws into (empty: the screen). Front ends read it; the overlay camera of screenshots and
// effects draws into a named texture.
#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace Engine {

class Camera : public Component {
public:
    int pixelWidth = 1080;
    int pixelHeight = 1920;
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    Color backgroundColor = Color::Clear();
    std::string targetTexture;
};

}  // namespace Engine
