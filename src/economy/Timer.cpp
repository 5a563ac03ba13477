#include "economy/Timer.h"

#include <fmt/format.h>

#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"

namespace {

constexpr float kFinishedWaitSeconds = 0.5f;

}  // namespace

std::string Timer::Format(std::chrono::seconds remaining, Digits digits) {
    const long long total = remaining.count() < 0 ? 0 : remaining.count();
    const long long hours = (total / 3600) % 24;
    const long long minutes = (total / 60) % 60;
    const long long seconds = total % 60;
    if (digits == Digits::TwoDigits) {
        return fmt::format("{:02}:{:02}", hours, minutes);
    }
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

void Timer::SetTimer(const DateTime& finishTime, bool showTimer) {
    EndCountdown();
    // The handle is stored before the routine first waits, so that a countdown that is already
    // due still reads as running during its half-second wait.
    timerRoutine = StartCoroutine(Countdown(finishTime, showTimer));
}

void Timer::StopTimer() {
    if (Running()) {
        _stopping = true;
        onTimerFinished();
        _stopping = false;
    }
    GameCore::playerInfo().Notify({});
    EndCountdown();
    HideTimer();
}

void Timer::HideTimer() {
    if (timerText != nullptr) {
        timerText->SetText("");
    }
}

void Timer::EndCountdown() {
    if (timerRoutine) {
        StopCoroutine(*timerRoutine);
        timerRoutine.reset();
    }
}

Engine::Routine Timer::Countdown(DateTime finishTime, bool showTimer) {
    // In milliseconds: an unset time (year 1) does not fit in the clock's nanoseconds.
    const auto finish = finishTime.ToSysSeconds();
    auto now = [] { return std::chrono::floor<std::chrono::milliseconds>(TimeManager::UtcNow()); };
    while (now() < finish) {
        HideTimer();
        if (showTimer && timerText != nullptr) {
            const auto left = std::chrono::floor<std::chrono::seconds>(finish - now());
            timerText->SetText(Format(left, digitsFormat));
        }
        co_await Engine::NextFrame{};
    }
    co_await Engine::WaitForSeconds{kFinishedWaitSeconds};
    // Cleared first: a finish handler may start the next countdown.
    timerRoutine.reset();
    HideTimer();
    onTimerFinished();
}
