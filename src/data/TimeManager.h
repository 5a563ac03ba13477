// Time stamps and the refill-timer test. Every timer of the game compares against the device's
// clock in UTC (the backend's time is only recorded in the document), so moving the device clock
// moves every timer. The clock is a settable function so that tests decide what "now" is.
//
// Reached as UtilsManager::time(); a component singleton created right after the first scene load.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "core/base/ASingletonMonoConcrete.h"
#include "data/values/DateTime.h"

class TimeManager : public ASingletonMonoConcrete<TimeManager> {
public:
    static constexpr const char* kTypeName = "TimeManager";
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The screen sleep setting that keeps the display on.
    static constexpr int kNeverSleep = -1;

    // Local and UTC time when the manager was created.
    DateTime dateStart;
    DateTime utcDateStart;

    // What the screen's sleep time-out was last set to; front ends apply it.
    int screenSleepTimeout = 0;

    // The device's current UTC time (the game's "server time now").
    static std::chrono::system_clock::time_point UtcNow();
    // Replaces the clock for every reader; an empty function restores the system clock.
    static void SetClock(Clock clock);

    // True when `timeToCheck` (UTC) is at or before now.
    bool CheckTime(const DateTime& timeToCheck) const;
    bool CheckTime(std::chrono::system_clock::time_point timeToCheck) const;

    // Milliseconds, seconds and 32-bit seconds since 1970-01-01 UTC.
    std::int64_t TimeStampMils() const;
    std::int64_t TimeStamp() const;
    std::int32_t TimeStamp32() const;

protected:
    void Awake() override;
    // Gaining or losing focus both keep the display awake while the game runs.
    void OnApplicationFocus(bool focused) override { screenSleepTimeout = kNeverSleep; }

private:
    static Clock& CurrentClock();
};
