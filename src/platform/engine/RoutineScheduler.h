// Keeps the running routines and resumes them at the right point of the frame. Owned by the
// Engine; game code uses Component::StartCoroutine and the wait types of Routine.h.
//
// Walk rule: each phase walks the records by index up to the count read when it starts, so a
// routine started during a phase is not resumed by that phase (it already ran to its first wait).
// A wait registered in frame N is first checked in frame N+1, except the end-of-frame wait, which
// completes at the end of the frame in which it was registered. A completion wait resumes in the
// frame phase after its Complete, from the next frame on, like the predicate wait but without a
// check: Complete marks the waiting record. Stopping frees the routine's frame at once, or right
// after it returns when it stops itself.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Routine.h"

namespace Engine {

class Component;
class RoutineScheduler;

struct RoutineRecord : std::enable_shared_from_this<RoutineRecord> {
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    std::coroutine_handle<> leaf;  // the innermost coroutine to resume
    Component* owner = nullptr;
    std::weak_ptr<bool> ownerAlive;
    bool hasOwner = false;

    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    uint64_t waitFrame = 0;
    std::function<bool()> until;
    const void* completion = nullptr;  // what a completion wait waits for
    bool completed = false;            // set by that completion

    bool running = false;
    bool done = false;
    bool stopped = false;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    // Starts `routine` owned by `owner` (may be nullptr) and runs it to its first wait.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const RoutineHandle& handle);
    void StopOwnedBy(const Component* owner);
    void StopAll();

    // Frame phases, called by the engine.
    void BeginFrame(double now, uint64_t frame) {
        _now = now;
        _frame = frame;
        _completedWaits = false;
    }
    // True when a completion wait became ready since the frame began: a real-time loop then
    // starts the next frame at once rather than at its due time.
    bool HasCompletedWaits() const { return _completedWaits; }
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();
    // Drops finished and stopped records.
    void Collect();

    size_t RunningCount() const;
    double now() const { return _now; }
    uint64_t frame() const { return _frame; }

    void Register(RoutineRecord& record, std::coroutine_handle<> leaf, WaitKind kind,
                  double seconds = 0.0, std::function<bool()> until = {});
    // A wait for `completion` (any address that names it), ended by Complete(record, completion).
    void RegisterCompletion(RoutineRecord& record, std::coroutine_handle<> leaf,
                            const void* completion);
    // Lets `record` resume at the next frame phase if it still waits for `completion`.
    static void Complete(RoutineRecord& record, const void* completion);

private:
    void Resume(RoutineRecord& record);
    bool ShouldResume(const RoutineRecord& record, WaitKind phase) const;
    void Finish(RoutineRecord& record);
    void ResumePhase(WaitKind phase);

    std::vector<std::shared_ptr<RoutineRecord>> _records;
    double _now = 0.0;
    uint64_t _frame = 0;
    // Set by Complete, which names no scheduler: there is one running engine, on the main thread.
    static inline bool _completedWaits = false;
    uint64_t _fixedSteps = 0;
};

}  // namespace Engine
