/*
 * Drives started routines by resuming the innermost coroutine of a record once its wait is met.
 * Start runs a routine to its first wait, whose Begin calls Register; a later phase asks
 * ShouldResume and calls Resume, which calls Finish when the root has ended or was stopped.
 * BeginFrame has to set time and frame before the phases, because Register stores them and
 * ShouldResume compares against them. Finished records stay listed until Collect, since erasing
 * them during a phase would shift its indices.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace Engine {

namespace {
// Time comparisons tolerate the rounding of summed frame times (60 x 1/60 s is a second).
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.valid()) {
        return {};
    }
    auto record = std::make_shared<RoutineRecord>();
    record->scheduler = this;
    record->root = std::move(routine);
    // Set before the first resume, because a wait finds its record through the promise.
    record->root.handle().promise().record = record.get();
    record->leaf = record->root.handle();
    record->owner = owner;
    record->hasOwner = owner != nullptr;
    if (owner != nullptr) {
        record->ownerAlive = owner->Life().Watch();
    }
    // Listed before it runs, so a StopAll or StopOwnedBy called from its first steps finds it.
    _records.push_back(record);
    Resume(*record);
    return RoutineHandle(record);
}

void RoutineScheduler::Register(RoutineRecord& record, std::coroutine_handle<> leaf, WaitKind kind,
                                double seconds, std::function<bool()> until) {
    record.leaf = leaf;
    record.wait = kind;
    // Fixed-step waits count steps, not frames: one registered during step 4 stores 4 and is ready
    // once the counter reaches 5.
    record.waitFrame = kind == WaitKind::FixedUpdate ? _fixedSteps : _frame;
    record.resumeAt = _now + seconds;
    record.until = std::move(until);
    record.completion = nullptr;
    record.completed = false;
}

void RoutineScheduler::RegisterCompletion(RoutineRecord& record, std::coroutine_handle<> leaf,
                                          const void* completion) {
    Register(record, leaf, WaitKind::Completion);
    record.completion = completion;
}

void RoutineScheduler::Complete(RoutineRecord& record, const void* completion) {
    // The address check drops a completion that arrives after the record has moved on to another
    // wait.
    if (record.wait == WaitKind::Completion && record.completion == completion) {
        record.completed = true;
        _completedWaits = true;
    }
}

void RoutineScheduler::Resume(RoutineRecord& record) {
    record.running = true;
    // Cleared before resuming, because the body registers its next wait inside resume(); clearing
    // afterwards would erase that wait.
    record.wait = WaitKind::None;
    record.leaf.resume();
    record.running = false;
    if (record.root.handle().promise().finished) {
        record.done = true;
    }
    if (record.done || record.stopped) {
        Finish(record);
    }
}

void RoutineScheduler::Finish(RoutineRecord& record) {
    // Marked done before the frames are freed: destructors in them may call Stop again, which then
    // returns early.
    record.done = true;
    record.until = {};
    record.completion = nullptr;
    record.root = Routine();  // frees the coroutine frames
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto record = handle.record();
    if (!record || record->done || record->scheduler != this) {
        return;
    }
    record->stopped = true;
    // A running coroutine's frame cannot be destroyed under it, so Resume finishes the record once
    // control returns.
    if (!record->running) {
        Finish(*record);
    }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    // Walks by index and rereads the size, as destructors run by Stop may start routines and grow
    // the vector.
    for (size_t i = 0; i < _records.size(); ++i) {
        RoutineRecord& record = *_records[i];
        if (record.hasOwner && record.owner == owner && !record.done) {
            Stop(RoutineHandle(_records[i]));
        }
    }
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < _records.size(); ++i) {
        Stop(RoutineHandle(_records[i]));
    }
}

bool RoutineScheduler::ShouldResume(const RoutineRecord& record, WaitKind phase) const {
    if (record.done || record.stopped || record.running) {
        return false;
    }
    switch (phase) {
        case WaitKind::FixedUpdate:
            return record.wait == WaitKind::FixedUpdate && record.waitFrame < _fixedSteps;
        case WaitKind::EndOfFrame:
            return record.wait == WaitKind::EndOfFrame;
        default:
            break;
    }
    // A wait registered in frame 7 is skipped while _frame is 7 and first checked in frame 8.
    if (record.waitFrame >= _frame) {
        return false;
    }
    switch (record.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            // Waiting 0.5 s from 2.0 gives resumeAt 2.5; a summed clock of 2.49999995 already
            // counts as reached.
            return _now + kTimeEpsilon >= record.resumeAt;
        case WaitKind::Until:
            return !record.until || record.until();
        case WaitKind::Completion:
            return record.completed;
        default:
            return false;
    }
}

void RoutineScheduler::ResumePhase(WaitKind phase) {
    const size_t count = _records.size();
    for (size_t i = 0; i < count; ++i) {
        // The shared copy keeps the record valid if the resumed routine starts others and the
        // vector reallocates.
        std::shared_ptr<RoutineRecord> record = _records[i];
        if (record->hasOwner && record->ownerAlive.expired()) {
            Stop(RoutineHandle(record));
            continue;
        }
        if (ShouldResume(*record, phase)) {
            Resume(*record);
        }
    }
}

void RoutineScheduler::ResumeFixedStep() {
    ++_fixedSteps;
    ResumePhase(WaitKind::FixedUpdate);
}

void RoutineScheduler::ResumeFrame() {
    ResumePhase(WaitKind::NextFrame);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumePhase(WaitKind::EndOfFrame);
}

void RoutineScheduler::Collect() {
    std::erase_if(_records, [](const auto& record) { return record->done; });
}

size_t RoutineScheduler::RunningCount() const {
    return std::count_if(_records.begin(), _records.end(),
                         [](const auto& record) { return !record->done && !record->stopped; });
}

}  // namespace Engine
