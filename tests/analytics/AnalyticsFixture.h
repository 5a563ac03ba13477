// Analytics tests run in a fresh world (CoreFixture) with the analytics files in its temporary data
// directory and the event time fixed.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/IAnalyticsSender.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "platform/services/AnalyticsLog.h"

// Keeps every custom event the hub hands out.
class RecordingSender : public IAnalyticsSender {
public:
    struct Event {
        CustomEventTypes type;
        CustomEventData data;
    };
    void CustomEvent(CustomEventTypes type, const CustomEventData& data) override {
        events.push_back({type, data});
    }
    std::string GetInfo() const override { return "RecordingSender"; }
    std::vector<Event> events;
};

class AnalyticsFixture : public CoreFixture {
protected:
    // 2026-01-01 00:00:00 UTC
    static constexpr std::int32_t kTime = 1767225600;

    AnalyticsFixture() {
        Platform::AnalyticsLog::ResetShared();
        hub = &GameCore::analytics();
        hub->SetTimeSource([] { return kTime; });
    }
    ~AnalyticsFixture() override { Platform::AnalyticsLog::ResetShared(); }

    AnalyticsManager* hub = nullptr;
};
