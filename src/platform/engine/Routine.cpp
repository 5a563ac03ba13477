#include "platform/engine/Routine.h"

#include <cstdio>
#include <exception>

#include "platform/engine/RoutineScheduler.h"

namespace Engine {

namespace {

RoutineRecord& RecordOf(Routine::Handle h) {
    RoutineRecord* record = h.promise().record;
    if (record == nullptr) {
        std::fputs("Routine waited before it was started: start it with StartCoroutine\n", stderr);
        std::terminate();
    }
    return *record;
}

}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(
    std::coroutine_handle<> self) noexcept {
    auto typed = Handle::from_address(self.address());
    promise_type& promise = typed.promise();
    promise.finished = true;
    if (promise.continuation) {
        if (promise.record != nullptr) {
            promise.record->leaf = promise.continuation;
        }
        return promise.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Game code reports failures as results; an exception escaping a routine is a bug.
    std::fputs("Unhandled exception in a routine\n", stderr);
    std::terminate();
}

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

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& childPromise = child.promise();
    childPromise.record = parent.promise().record;
    childPromise.continuation = parent;
    if (childPromise.record != nullptr) {
        childPromise.record->leaf = child;
    }
    return child;
}

bool RoutineHandle::IsRunning() const {
    auto record = _record.lock();
    return record && !record->done && !record->stopped;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineRecord& record = RecordOf(h);
    record.scheduler->Register(record, h, WaitKind::NextFrame);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineRecord& record = RecordOf(h);
    record.scheduler->Register(record, h, WaitKind::Seconds, seconds);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineRecord& record = RecordOf(h);
    record.scheduler->Register(record, h, WaitKind::EndOfFrame);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    RoutineRecord& record = RecordOf(h);
    record.scheduler->Register(record, h, WaitKind::FixedUpdate);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineRecord& record = RecordOf(h);
    record.scheduler->Register(record, h, WaitKind::Until, 0.0, predicate);
}

void WaitForRoutine::await_suspend(Routine::Handle h) const {
    RoutineRecord& record = RecordOf(h);
    RoutineHandle awaited = routine;
    record.scheduler->Register(record, h, WaitKind::Until, 0.0,
                               [awaited] { return !awaited.IsRunning(); });
}

}  // namespace Engine
