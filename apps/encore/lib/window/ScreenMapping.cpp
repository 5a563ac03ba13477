/*
 * Converts between engine positions and output pixels with one scale and the two offsets computed
 * by Fit.
 */
#include "window/ScreenMapping.h"

#include <algorithm>

namespace Gui {

ScreenMapping ScreenMapping::Fit(Engine::Vector2 screen, int outWidth, int outHeight) {
    ScreenMapping m;
    m.screenWidth = screen.x;
    m.screenHeight = screen.y;
    if (screen.x <= 0.0f || screen.y <= 0.0f || outWidth <= 0 || outHeight <= 0) {
        // Scale 0 marks a fit without area; ToEngine and OnPicture test for it, which avoids a
        // division by zero.
        m.scale = 0.0f;
        return m;
    }
    // The tighter side decides: 1080x1920 into 1000x960 gives scale 0.5, a picture 540 wide and
    // offsetX 230.
    m.scale =
        std::min(static_cast<float>(outWidth) / screen.x, static_cast<float>(outHeight) / screen.y);
    m.offsetX = (static_cast<float>(outWidth) - screen.x * m.scale) / 2.0f;
    m.offsetY = (static_cast<float>(outHeight) - screen.y * m.scale) / 2.0f;
    return m;
}

Engine::Vector2 ScreenMapping::ToOutput(Engine::Vector2 position) const {
    // In that fit the engine's origin lands at (230, 960), the picture's bottom-left corner.
    return Engine::Vector2{offsetX + position.x * scale,
                           offsetY + (screenHeight - position.y) * scale};
}

Engine::Vector2 ScreenMapping::ToEngine(float outX, float outY) const {
    if (scale <= 0.0f) {
        return Engine::Vector2{0.0f, 0.0f};
    }
    return Engine::Vector2{(outX - offsetX) / scale, screenHeight - (outY - offsetY) / scale};
}

bool ScreenMapping::OnPicture(float outX, float outY) const {
    const Engine::Vector2 p = ToEngine(outX, outY);
    return scale > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= screenWidth && p.y <= screenHeight;
}

}  // namespace Gui
