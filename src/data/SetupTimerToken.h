// The text a refill timer of the storage document holds while the client waits for the backend to
// put its own current time there. While either timer holds it, uploads ask for the document back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kSetupTimerToken = "_quorvin_setup_timer";

inline bool HoldsSetupTimerToken(const std::optional<std::string>& timerText) {
    return timerText.has_value() && *timerText == kSetupTimerToken;
}
