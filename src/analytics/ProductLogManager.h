// The screens' door to the product-analytics log: free-form entries with or without parameters,
// and revenue records. It sits on the persistent "GameManager" object; models keep a pointer to
// it in their `_productLog` field.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Component.h"
#include "platform/services/AnalyticsLog.h"

class ProductLogManager : public Engine::Component {
public:
    // Starts the log service with `apiKey`, sets its user id to `id` and switches its own console
    // logging off.
    void Init(std::string_view id, std::string_view apiKey);
    // Records the first launch on this device (the preference "DateInitialized", local date and
    // time) and writes the entry "Launch first time"; does nothing when it is recorded already.
    void SetStartDate();

    void Log(std::string_view evn);
    void Log(std::string_view evn, const nlohmann::ordered_json& parameters);
    // A revenue record of quantity 1.
    void LogRevenue(std::string_view prodId, double price, std::string_view receipt,
                    std::string_view receiptSignature);

    // The log written to; the shared product-analytics log unless set (tests).
    void SetService(Platform::AnalyticsLog* service) { _service = service; }

private:
    Platform::AnalyticsLog& Service() const;

    Platform::AnalyticsLog* _service = nullptr;
};
