// The sender that turns the hub's custom events into events of the analytics event service, with
// the event and parameter names the dashboards know. Every event starts with "user_id" and
// "event_time"; enumerations are sent by their value names ("Gems", "BuyChoice"). Types it does
// not know are ignored, and a purchase that did not succeed sends nothing.
//
// It learns the user id from the login-success event (the player document's id) and sets it as
// the service's user id and its user property "user_id".
#pragma once

#include <string>

#include "analytics/AnalyticsSenderBase.h"
#include "core/base/GameEvents.h"
#include "platform/services/AnalyticsLog.h"

class EventAnalyticsSender : public AnalyticsSenderBase {
public:
    void CustomEvent(CustomEventTypes eventType, const CustomEventData& eventData) override;
    std::string GetInfo() const override { return "EventAnalyticsSender"; }

    const std::string& UserId() const { return _userId; }
    void OnLoginSuccess(const GameEvents::Login::Success& event);

    // The service events go to; the shared analytics event service unless set (tests).
    void SetService(Platform::AnalyticsLog* service) { _service = service; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::AnalyticsLog& Service() const;
    void Send(const std::string& name, const nlohmann::ordered_json& parameters) const;

    std::string _userId;
    Platform::AnalyticsLog* _service = nullptr;
};
