// Date arithmetic goes through <chrono>'s civil calendar so no time zone or locale is involved.
#include "server/TimeText.h"

#include <charconv>
#include <cstdio>

namespace EncoreServer {

namespace {

// Takes exactly `digits` decimal digits starting at `at`. On false `out` keeps its earlier value.
bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) {
        return false;
    }
    // The check has to come before from_chars, which would accept a minus sign, so "-1" would pass
    // as a two-digit field, and which would stop quietly at the first non-digit of "1x".
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return true;
}

// The length test runs first and guards the indexing after it. 19 is the length of
// "2024-05-01T10:00:00", so a true result also lets Parse call substr(19) without it throwing.
bool HasSeparators(std::string_view text) {
    return text.size() >= 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
           text[13] == ':' && text[16] == ':';
}

// After the seconds: nothing, "Z", or "." and digits optionally followed by "Z".
bool ValidTail(std::string_view tail) {
    if (!tail.empty() && tail.back() == 'Z') {
        tail.remove_suffix(1);
    }
    if (tail.empty()) {
        return true;
    }
    // A lone "." is refused, while ".5" and ".250" go on to the digit check.
    if (tail.front() != '.' || tail.size() == 1) {
        return false;
    }
    for (char c : tail.substr(1)) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TimeText::Format(TimePoint t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is never negative even before 1970: one
    // second before the epoch gives 1969-12-31 and 23:59:59.
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss hms{secs - day};
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                  int(hms.minutes().count()), int(hms.seconds().count()));
    return out;
}

std::optional<TimePoint> TimeText::Parse(std::string_view text) {
    using namespace std::chrono;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!HasSeparators(text) || !ReadNumber(text, 0, 4, y) || !ReadNumber(text, 5, 2, mo) ||
        !ReadNumber(text, 8, 2, d) || !ReadNumber(text, 11, 2, h) || !ReadNumber(text, 14, 2, mi) ||
        !ReadNumber(text, 17, 2, s) || !ValidTail(text.substr(19))) {
        return std::nullopt;
    }
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // ReadNumber lets any digits through, so ranges are checked here. ok() knows month lengths and
    // leap years, refusing 2023-02-29; a leap second written as 60 is refused too.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    // The fraction was only checked for form and is dropped here: "10:00:00.9Z" gives 10:00:00.
    return TimePoint(sys_days{ymd} + hours{h} + minutes{mi} + seconds{s});
}

}  // namespace EncoreServer
