// ISO-8601 reading and writing of stored date-time texts.
#include "data/values/DateTime.h"

#include <cstdio>

namespace {

// Reads exactly `count` decimal digits at `pos`, advancing it.
bool ReadDigits(std::string_view text, size_t& pos, size_t count, int& out) {
    // The length is tested before anything is read, and pos and out change only on success, so a
    // failed read leaves both as they were.
    if (pos + count > text.size()) {
        return false;
    }
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        // Shifts the earlier digits one place left: "05" goes 0, then 5.
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

// Consumes one character if it is the expected one; at the end of the text it fails instead of
// reading past it.
bool ReadChar(std::string_view text, size_t& pos, char expected) {
    if (pos >= text.size() || text[pos] != expected) {
        return false;
    }
    ++pos;
    return true;
}

// A missing fraction counts as success, but a dot needs at least one digit after it: ".25" is
// passed over, while ".Z" fails.
bool SkipFraction(std::string_view text, size_t& pos) {
    if (pos >= text.size() || text[pos] != '.') {
        return true;
    }
    ++pos;
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    return pos > start;
}

// Accepts the end of the text as "no zone". An offset must still be in range although its digits
// are discarded: "+03:00" moves pos by six, "+24:00" fails.
bool SkipZone(std::string_view text, size_t& pos) {
    if (pos == text.size()) {
        return true;
    }
    if (text[pos] == 'Z') {
        ++pos;
        return true;
    }
    if (text[pos] != '+' && text[pos] != '-') {
        return false;
    }
    ++pos;
    int hours = 0;
    int minutes = 0;
    return ReadDigits(text, pos, 2, hours) && ReadChar(text, pos, ':') &&
           ReadDigits(text, pos, 2, minutes) && hours <= 23 && minutes <= 59;
}

bool IsRealDate(const DateTime& t) {
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1) {
        return false;
    }
    // ok() knows month lengths and leap years, so 2024-02-29 passes and 2023-02-29 does not. A
    // second of 60 is refused as well.
    const auto ymd = std::chrono::year(t.year) /
                     std::chrono::month(static_cast<unsigned>(t.month)) /
                     std::chrono::day(static_cast<unsigned>(t.day));
    return ymd.ok() && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

}  // namespace

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    DateTime t;
    size_t pos = 0;
    // The && chain is the format itself: each call starts where the previous one left pos and the
    // first mismatch stops the rest, so the order must stay.
    const bool shape = ReadDigits(text, pos, 4, t.year) && ReadChar(text, pos, '-') &&
                       ReadDigits(text, pos, 2, t.month) && ReadChar(text, pos, '-') &&
                       ReadDigits(text, pos, 2, t.day) && ReadChar(text, pos, 'T') &&
                       ReadDigits(text, pos, 2, t.hour) && ReadChar(text, pos, ':') &&
                       ReadDigits(text, pos, 2, t.minute) && ReadChar(text, pos, ':') &&
                       ReadDigits(text, pos, 2, t.second) && SkipFraction(text, pos) &&
                       SkipZone(text, pos);
    // SkipZone stops after the zone, so comparing pos with the size is what refuses trailing
    // characters.
    if (!shape || pos != text.size() || !IsRealDate(t)) {
        return std::nullopt;
    }
    return t;
}

std::string DateTime::ToIsoText() const {
    // A four-digit year gives 20 characters and a terminator, which fits.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour,
                  minute, second);
    return text;
}

std::chrono::sys_seconds DateTime::ToSysSeconds() const {
    // The year and month must be valid here, since the conversion to sys_days does not check them.
    const auto date = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                      std::chrono::day(static_cast<unsigned>(day));
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

DateTime DateTime::FromSysSeconds(std::chrono::sys_seconds time) {
    // floor rounds towards the past, which keeps the time of day non-negative before 1970: -1
    // second becomes day -1 and 23:59:59, so 1969-12-31T23:59:59Z.
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(days);
    const std::chrono::hh_mm_ss clock(time - days);
    return DateTime{static_cast<int>(date.year()),
                    static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(static_cast<unsigned>(date.day())),
                    static_cast<int>(clock.hours().count()),
                    static_cast<int>(clock.minutes().count()),
                    static_cast<int>(clock.seconds().count())};
}
