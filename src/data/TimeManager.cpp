#include "data/TimeManager.h"

#include <ctime>
#include "core/base/UtilsManager.h"

namespace {

DateTime LocalDateTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

TimeManager::Clock& TimeManager::CurrentClock() {
    static Clock clock;
    return clock;
}

std::chrono::system_clock::time_point TimeManager::UtcNow() {
    const Clock& clock = CurrentClock();
    return clock ? clock() : std::chrono::system_clock::now();
}

void TimeManager::SetClock(Clock clock) {
    CurrentClock() = std::move(clock);
}

void TimeManager::Awake() {
    const auto now = UtcNow();
    dateStart = LocalDateTime(now);
    utcDateStart = DateTime::FromSysSeconds(std::chrono::floor<std::chrono::seconds>(now));
}

bool TimeManager::CheckTime(const DateTime& timeToCheck) const {
    // In milliseconds: an unset time (year 1) does not fit in the clock's nanoseconds.
    return timeToCheck.ToSysSeconds() <= std::chrono::floor<std::chrono::milliseconds>(UtcNow());
}

bool TimeManager::CheckTime(std::chrono::system_clock::time_point timeToCheck) const {
    return timeToCheck <= UtcNow();
}

std::int64_t TimeManager::TimeStampMils() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(UtcNow().time_since_epoch())
        .count();
}

std::int64_t TimeManager::TimeStamp() const {
    return std::chrono::duration_cast<std::chrono::seconds>(UtcNow().time_since_epoch()).count();
}

std::int32_t TimeManager::TimeStamp32() const {
    // Fits until 2038, like every 32-bit time stamp the analytics events carry.
    return static_cast<std::int32_t>(TimeStamp());
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
TimeManager& UtilsManager::time() {
    return TimeManager::Get();
}
