// The one text form of a point in time on the wire and in stored timers: 2024-05-01T10:00:00Z
// (UTC, whole seconds). Parsing also accepts a fraction of a second and a missing "Z", which the
// game may send back after its own round trip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/Clock.h"

namespace EncoreServer {

class TimeText {
public:
    static std::string Format(TimePoint t);
    // The time the text names, or none when it is not of the accepted form or names no valid
    // calendar date.
    static std::optional<TimePoint> Parse(std::string_view text);
};

}  // namespace EncoreServer
