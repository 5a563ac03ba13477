// An image widget: sprite, tint colour, material, and a fill amount for filled images
// (progress bars, timers).
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/widgets/Material.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {

class Image : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    MaterialPtr material;
    bool filled = false;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
};

}  // namespace Engine
