// Where the engine's screen (pixels, origin bottom-left, y up, 9:16) lies in an output of any
// size: scaled to fit, centred, the rest letterboxed. Used to draw and to turn clicks back into
// engine positions.
#pragma once

#include "platform/engine/Math.h"

namespace Gui {

struct ScreenMapping {
    float scale = 1.0f;
    float offsetX = 0.0f;  // output pixels left of the picture
    float offsetY = 0.0f;  // output pixels above the picture
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;

    // Fits a screen of `screen` engine pixels into `outWidth` x `outHeight` output pixels.
    static ScreenMapping Fit(Engine::Vector2 screen, int outWidth, int outHeight);

    // Engine position (y up) to output pixel (y down) and back.
    Engine::Vector2 ToOutput(Engine::Vector2 position) const;
    Engine::Vector2 ToEngine(float outX, float outY) const;
    // Whether an output pixel lies on the picture rather than on the bars.
    bool OnPicture(float outX, float outY) const;
};

}  // namespace Gui
