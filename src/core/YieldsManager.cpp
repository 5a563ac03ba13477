/*
 * Caches wait objects for coroutines to share, one per distinct duration.
 */
#include "core/YieldsManager.h"

void YieldsManager::Reset() {
    // Destroys the cached waits, so references from WaitFor() end here.
    yields.clear();
    endFrame = std::make_unique<Engine::WaitForEndOfFrame>();
    fixUpdate = std::make_unique<Engine::WaitForFixedUpdate>();
}

const Engine::WaitForSeconds& YieldsManager::WaitFor(float seconds) {
    auto& wait = yields[seconds];
    if (!wait) {
        wait = std::make_unique<Engine::WaitForSeconds>(seconds);
    }
    return *wait;
}
