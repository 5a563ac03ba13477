/*
 * Passes control between a coroutine and the children it awaits. AwaitChild links the child to its
 * parent and moves the record's leaf down to it; Ended moves the leaf back up and returns the
 * parent to resume.
 */
#include "platform/engine/RoutinePromise.h"

#include <cstdio>
#include <exception>

#include "platform/engine/RoutineScheduler.h"

namespace Engine {

void RoutinePromise::unhandled_exception() {
    // Game code reports failures as results; an exception escaping a routine is a bug.
    std::fputs("Unhandled exception in a routine\n", stderr);
    std::terminate();
}

std::coroutine_handle<> RoutinePromise::AwaitChild(RoutinePromise& child,
                                                   std::coroutine_handle<> childHandle,
                                                   std::coroutine_handle<> self) {
    child.record = record;
    child.continuation = self;
    if (record != nullptr) {
        record->leaf = childHandle;
    }
    return childHandle;
}

RoutineRecord& RoutinePromise::Record() const {
    if (record == nullptr) {
        std::fputs("Routine waited before it was started: start it with StartCoroutine\n", stderr);
        std::terminate();
    }
    return *record;
}

std::coroutine_handle<> RoutinePromise::Ended() noexcept {
    finished = true;
    if (!continuation) {
        // A root has no parent: the no-op coroutine hands control back to the scheduler's resume()
        // call, which then reads finished.
        return std::noop_coroutine();
    }
    if (record != nullptr) {
        record->leaf = continuation;
    }
    return continuation;
}

}  // namespace Engine
