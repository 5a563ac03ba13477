// Shared wait objects, so that routines which wait again and again allocate nothing per wait:
//     co_await GameCore::yields().WaitFor(0.5f);
//     co_await GameCore::yields().EndFrame();
// One wait object per duration, created on its first request and kept for the process.
#pragma once

#include <map>
#include <memory>

#include "core/base/ASingleton.h"
#include "platform/engine/Routine.h"

class YieldsManager : public ASingleton<YieldsManager> {
public:
    std::map<float, std::unique_ptr<Engine::WaitForSeconds>> yields;
    std::unique_ptr<Engine::WaitForEndOfFrame> endFrame;
    std::unique_ptr<Engine::WaitForFixedUpdate> fixUpdate;

    void Reset() override;

    // The shared wait of exactly `seconds` (compared as a 32-bit float).
    const Engine::WaitForSeconds& WaitFor(float seconds);
    const Engine::WaitForEndOfFrame& EndFrame() const { return *endFrame; }
    const Engine::WaitForFixedUpdate& FixUpdate() const { return *fixUpdate; }
};
