/*
 * Connects the wait types to the scheduler and manages the coroutine frame's ownership. Each Begin
 * hands the scheduler the routine's record, the innermost coroutine and the kind of wait, and a
 * later phase resumes that coroutine. A Routine owns its frame, while handles only watch the
 * record.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/RoutineScheduler.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

bool RoutineHandle::IsRunning() const {
    // A stop counts at once, even while the routine still runs on to its next wait.
    auto record = _record.lock();
    return record && !record->done && !record->stopped;
}

void NextFrame::Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const {
    record.scheduler->Register(record, leaf, WaitKind::NextFrame);
}

void WaitForSeconds::Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const {
    record.scheduler->Register(record, leaf, WaitKind::Seconds, seconds);
}

void WaitForEndOfFrame::Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const {
    record.scheduler->Register(record, leaf, WaitKind::EndOfFrame);
}

void WaitForFixedUpdate::Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const {
    record.scheduler->Register(record, leaf, WaitKind::FixedUpdate);
}

void WaitUntil::Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const {
    record.scheduler->Register(record, leaf, WaitKind::Until, 0.0, predicate);
}

void WaitForRoutine::Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const {
    // The stored predicate captures its own copy of the handle, so it does not depend on this wait
    // object.
    RoutineHandle awaited = routine;
    record.scheduler->Register(record, leaf, WaitKind::Until, 0.0,
                               [awaited] { return !awaited.IsRunning(); });
}

void ThisRoutine::Take(RoutineRecord& record) {
    _record = record.weak_from_this();
}

}  // namespace Engine
