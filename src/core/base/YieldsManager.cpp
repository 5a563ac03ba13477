#include "core/base/YieldsManager.h"

#include <cmath>

void YieldsManager::Reset() {
    yields.clear();
    endFrame = std::make_unique<Engine::WaitForEndOfFrame>();
    fixUpdate = std::make_unique<Engine::WaitForFixedUpdate>();
}

const Engine::WaitForSeconds& YieldsManager::WaitFor(float seconds) {
    // NaN would break the map's ordering; it waits as long as zero seconds would.
    if (std::isnan(seconds)) {
        seconds = 0.0f;
    }
    auto& wait = yields[seconds];
    if (!wait) {
        wait = std::make_unique<Engine::WaitForSeconds>(seconds);
    }
    return *wait;
}
