// The marker operations, the number and boolean syntax of Set, and the merge with and copy for
// the stored episodes.
#include "story/graph/Markers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "data/values/SeasonData.h"

namespace Dialogue {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 0 when `from` is at the end or on a non-digit, which callers use to detect a missing part.
std::size_t CountDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return end - from;
}

// Whether `text` is exactly: sign? (digits [. digits?] | . digits) ([eE] sign? digits)?
bool IsDecimalSyntax(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::size_t whole = CountDigits(text, at);
    at += whole;
    std::size_t fraction = 0;
    // Digits may be absent on one side of the point, so "5." and ".5" both get through; the next
    // check rejects a lone ".".
    if (at < text.size() && text[at] == '.') {
        fraction = CountDigits(text, at + 1);
        at += 1 + fraction;
    }
    if (whole == 0 && fraction == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponent = CountDigits(text, at);
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (exponent == 0) {
            return false;
        }
        at += exponent;
    }
    // Leftover characters make the text invalid. For "-1.5e2" the position goes 1 after the sign,
    // 2 after the whole part, 4 after the fraction, 5 after the "e" and 6 at the end, which equals
    // the size.
    return at == text.size();
}

// Only `text` is lowered, so `word` must be given in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast is needed because std::tolower is undefined for negative char values other than
        // EOF.
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Markers::GreaterThan(float value, const std::string& param) {
    // An unset relationship counts as 0, so it passes against -1 and fails against 0.
    return RelationshipOrNewZero(param) > value;
}

bool Markers::LessThan(float value, const std::string& param) {
    return RelationshipOrNewZero(param) < value;
}

bool Markers::EqualTo(float value, const std::string& param) {
    // The comparison is exact, with no tolerance, so values built from fractional steps can miss
    // by rounding while small whole numbers match.
    return RelationshipOrNewZero(param) == value;
}

bool Markers::EqualTo(bool value, const std::string& param) {
    const bool* flag = MarkersValue.Find(param);
    return flag != nullptr && *flag == value;
}

bool Markers::Set(const std::string& value, const std::string& set_param) {
    // Numbers are tried first and are added, not assigned: a relationship at 3 becomes 5 after "2"
    // and then 4 after "-1". Text such as "1" therefore never sets a flag.
    if (const std::optional<float> number = ParseNumber(value)) {
        RelationshipOrNewZero(set_param) += *number;
        return true;
    }
    if (const std::optional<bool> flag = ParseBool(value)) {
        MarkersValue.Set(set_param, *flag);
    }
    return true;
}

float Markers::RelationshipOrZero(std::string_view param) const {
    const float* value = FloatValue.Find(param);
    return value != nullptr ? *value : 0.0f;
}

// The numeric comparisons and Set share this lookup, so a relationship that was merely compared is
// also handed out by NewToJson.
float& Markers::RelationshipOrNewZero(const std::string& param) {
    if (float* value = FloatValue.Find(param)) {
        return *value;
    }
    return FloatValue.Set(param, 0.0f);
}

void Markers::NewFromJsonData(const StoredEpisodes& episodes) {
    for (const auto& [episode, data] : episodes) {
        for (const auto& [name, value] : data.relationships) {
            // Stored relationships are totals, so they replace and do not add up: 2 in one episode
            // and 5 in the next give 5, not 7.
            FloatValue.Set(name, value.Value());
        }
        for (const auto& [name, value] : data.markers) {
            MarkersValue.Set(name, value.Value());
        }
    }
}

void Markers::NewToJson(const SeasonData* currentSeason, const MarkersCallback& markersCallback,
                        int seasonIndex) const {
    // Works on copies, so dropping stored flags below leaves this object's own flags in place.
    FlagValues flags;
    for (const auto& [name, value] : MarkersValue) {
        flags.Set(name, DataValue<bool>(value));
    }
    RelationshipValues relationships;
    for (const auto& [name, value] : FloatValue) {
        relationships.Set(name, DataValue<float>(value));
    }
    // Flags are dropped by name alone, without comparing values. Relationships are not filtered,
    // and without a season every flag is handed over.
    if (currentSeason != nullptr) {
        for (const auto& [episode, data] : currentSeason->episodes) {
            for (const auto& [name, value] : data.markers) {
                flags.Remove(name);
            }
        }
    }
    if (markersCallback) {
        markersCallback(std::move(flags), std::move(relationships));
    }
}

std::optional<float> Markers::ParseNumber(std::string_view text) {
    text = Trim(text);
    // Checking the syntax first keeps out forms that from_chars would accept, such as "inf" and
    // "nan". It also rejects empty text, which makes the front() call below valid.
    if (!IsDecimalSyntax(text)) {
        return std::nullopt;
    }
    // from_chars takes no leading '+'.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    float number = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Well-formed text can still fail here: "1e50" passes the syntax check but exceeds the float
    // range.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<bool> Markers::ParseBool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true")) {
        return true;
    }
    if (EqualsIgnoringCase(text, "false")) {
        return false;
    }
    // No value is distinct from false: Set then leaves the flag as it was.
    return std::nullopt;
}

}  // namespace Dialogue
