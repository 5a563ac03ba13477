// A calendar date and time of day to the second, in the form the storage document writes its
// timers: 2024-05-01T10:00:00Z. No time zone is kept: reading an ISO-8601 text keeps its digits
// as they are (an offset is dropped, not applied), which is how stored timers have always read.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;

    // Reads yyyy-MM-ddTHH:mm:ss with optional fractions of a second (dropped) and an optional
    // "Z" or "+HH:MM"/"-HH:MM" (dropped). The whole text must match and the fields must name a
    // real date and time; anything else (a text with a line feed, for one) is none.
    static std::optional<DateTime> ParseIso(std::string_view text);

    // "yyyy-MM-ddTHH:mm:ssZ".
    std::string ToIsoText() const;

    // The same instant read as universal time, for timer arithmetic.
    std::chrono::sys_seconds ToSysSeconds() const;
    static DateTime FromSysSeconds(std::chrono::sys_seconds time);
};
