// The server's source of "now". Refill rules and /servertime read it, so tests inject a
// ManualClock and step it instead of waiting.
#pragma once

#include <atomic>
#include <chrono>

namespace EncoreServer {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    // Current UTC time.
    virtual TimePoint Now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

// A clock that only moves when told to; safe to read from the server's worker threads.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start) : _now(start.time_since_epoch().count()) {}

    TimePoint Now() const override { return TimePoint(TimePoint::duration(_now.load())); }
    void Set(TimePoint t) { _now.store(t.time_since_epoch().count()); }
    void Advance(std::chrono::seconds by) {
        _now.fetch_add(std::chrono::duration_cast<TimePoint::duration>(by).count());
    }

private:
    std::atomic<TimePoint::rep> _now;
};

}  // namespace EncoreServer
