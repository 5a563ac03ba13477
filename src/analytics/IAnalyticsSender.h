// A destination of the analytics hub's custom events: it translates them into whatever its
// outside service understands.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "analytics/CustomEventTypes.h"

// The values of one custom event under the CustomEventArgs keys (an object). Enumerations are
// carried as their numbers; senders turn them into names where their service wants names.
using CustomEventData = nlohmann::ordered_json;

class IAnalyticsSender {
public:
    virtual ~IAnalyticsSender() = default;
    virtual void CustomEvent(CustomEventTypes eventType, const CustomEventData& eventData) = 0;
    // A short description for logs.
    virtual std::string GetInfo() const = 0;
};
