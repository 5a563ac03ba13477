/*
 * Sorts the screen into a ratio class by its width divided by its height, compared as text.
 */
#include "core/base/ResolutionManager.h"

#include "platform/engine/Engine.h"
#include "platform/services/Locale.h"

ResolutionRatio ResolutionManager::GetResolutionRatio() const {
    const Engine::Vector2 size = Engine::Current().screenSize;
    return Classify(size.x, size.y);
}

ResolutionRatio ResolutionManager::Classify(float width, float height) {
    if (height <= 0.0f) {
        return ResolutionRatio::WTFResolution;
    }
    const float ratio = width / height;
    // 1080 x 1920 gives 0.5625, which matches as "0,56"; written with a point, "0.56" falls
    // through to WTFResolution.
    const std::string text = Platform::Locale::FormatFixed(ratio, 2).substr(0, 4);
    if (text == "0,67") {
        return ResolutionRatio::TwoToThree;
    }
    if (text == "0,56") {
        return ResolutionRatio::NineToSixteen;
    }
    return ResolutionRatio::WTFResolution;
}
