// A sender placed in a scene: it registers itself with the analytics hub whenever it becomes
// active (once, however often), and leaves the hub when destroyed so the hub never holds a dead
// sender. The operations do nothing; derived senders override what they handle.
#pragma once

#include <string>

#include "analytics/IAnalyticsSender.h"
#include "platform/engine/Component.h"

class AnalyticsSenderBase : public Engine::Component, public IAnalyticsSender {
public:
    void CustomEvent(CustomEventTypes eventType, const CustomEventData& eventData) override {}
    std::string GetInfo() const override { return "AnalyticsSenderBase"; }

protected:
    void OnEnable() override;
    void OnDestroy() override;
};
