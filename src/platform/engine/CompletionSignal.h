// What a Completion keeps besides its value: whether it has completed, and the
// routines waiting for it. Main thread only.
#pragma once

#include <coroutine>
#include <memory>
#include <vector>

namespace Engine {

struct RoutineRecord;

class CompletionSignal {
public:
    CompletionSignal() = default;
    CompletionSignal(const CompletionSignal&) = delete;
    CompletionSignal& operator=(const CompletionSignal&) = delete;

    bool complete() const { return _complete; }
    // Makes the routine of `record` wait for this signal; `leaf` is the coroutine to resume.
    void AddWaiter(RoutineRecord& record, std::coroutine_handle<> leaf);
    // Marks the signal complete and lets every routine still waiting for it resume at the next
    // frame phase. Waiters that were stopped in the meantime are only forgotten.
    void Fire();

private:
    bool _complete = false;
    // Weak: a waiting routine may be stopped, and its record freed, before the signal fires.
    std::vector<std::weak_ptr<RoutineRecord>> _waiters;
};

}  // namespace Engine
