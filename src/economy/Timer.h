// A countdown widget: shows the time left until a finish time (universal time) in a text widget
// and raises onTimerFinished half a second after the time is reached. The ticket counter uses it
// for the refill countdown, running it hidden while one ticket is left.
#pragma once

#include <optional>
#include <string>

#include "data/values/DateTime.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/Text.h"

class Timer : public Engine::Component {
public:
    enum class Digits { TwoDigits = 0, ThreeDigits = 1 };

    Engine::Text* timerText = nullptr;
    Digits digitsFormat = Digits::ThreeDigits;
    std::optional<Engine::RoutineHandle> timerRoutine;
    Engine::Signal<> onTimerFinished;

    // Ends a running countdown and starts one towards `finishTime`; the remaining time is written
    // only when `showTimer`.
    void SetTimer(const DateTime& finishTime, bool showTimer);
    // With a countdown running, raises onTimerFinished. Then uploads the document, once whether
    // or not a countdown ran, ends the countdown and clears the text.
    void StopTimer();
    void HideTimer();

    bool Running() const { return timerRoutine.has_value(); }
    // True while StopTimer raises onTimerFinished: a handler that uploads when the countdown runs
    // out leaves the upload to StopTimer then.
    bool Stopping() const { return _stopping; }

    // `remaining` as the two-digit ("hh:mm") or three-digit ("hh:mm:ss") form; hours are those of
    // the day part, as a time span shows them.
    static std::string Format(std::chrono::seconds remaining, Digits digits);

private:
    Engine::Routine Countdown(DateTime finishTime, bool showTimer);
    void EndCountdown();

    bool _stopping = false;
};
