/*
 * Keeps a fixed row of daily bonuses as three parallel arrays: the date each slot was opened,
 * whether it can be claimed, and whether it is enabled. The zero date marks a slot that is not
 * opened yet. OpenToday loads the row from the storage's text lists, gives today a slot if it has
 * none, and writes the row back. Claim then closes a slot and saves again, so the lists follow the
 * arrays after either call.
 */
#include "economy/BonusModel.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "core/base/Dbg.h"
#include "data/NewStorage.h"

namespace {

constexpr int64_t kTicksPerDay = 864'000'000'000;
// 9999-12-31, the last date the stored form can hold.
constexpr BonusModel::Date kLastDate =
    std::chrono::sys_days{std::chrono::year{9999} / std::chrono::December / 31};

// Null stands both for an index past the end and for a stored null, so callers treat a short list
// and an unset entry alike.
const std::string* EntryAt(const DataValueList<NullableString>& list, int index) {
    if (index >= static_cast<int>(list.Count()) || !list.At(index).has_value()) {
        return nullptr;
    }
    return &*list.At(index);
}

std::optional<int64_t> ParseTicks(const std::string& text) {
    int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The end check refuses trailing characters, so "12x" is not read as 12. The upper bound is
    // the last tick of the last date, which keeps DateOfTicks within the storable range.
    if (error != std::errc() || end != text.data() + text.size() || ticks < 0 ||
        ticks > BonusModel::TicksOf(kLastDate) + kTicksPerDay - 1) {
        return std::nullopt;
    }
    return ticks;
}

std::optional<bool> ParseFlag(const std::string& text) {
    // SaveBonus writes "True" and "False", so the comparison ignores case.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    return std::nullopt;
}

void LogBadEntry(const char* list, int index, const std::string* text) {
    Dbg::Log("[BonusModel] :: LoadBonus :: " + std::string(list) + "[" + std::to_string(index) +
                 "] is " + (text == nullptr ? std::string("missing") : "\"" + *text + "\"") +
                 ": day " + std::to_string(index + 1) + " read as not opened",
             Dbg::Red);
}

void Store(DataValueList<NullableString>& list, int index, std::string text) {
    // Pads a short list with nulls up to the index, then writes only if the text differs, so
    // saving an unchanged row leaves its entries alone. A null differs from any text and is
    // replaced.
    while (static_cast<int>(list.Count()) <= index) {
        list.Add(NullableString());
    }
    if (list.At(index) != text) {
        list.SetAt(index, std::move(text));
    }
}

}  // namespace

BonusModel::BonusModel(NewStorage& storage) : _storage(storage) {
    RenewBonus();
}

int64_t BonusModel::TicksOf(Date date) {
    return (date - kZeroDate).count() * kTicksPerDay;
}

BonusModel::Date BonusModel::DateOfTicks(int64_t ticks) {
    // Whole division drops the time of day: one and a half days of ticks gives the zero date plus
    // one day.
    return kZeroDate + std::chrono::days(ticks / kTicksPerDay);
}

BonusModel::Date BonusModel::GetZeroDateTime(std::chrono::system_clock::time_point t) {
    // Days change at midnight UTC, not at local midnight. Floor also puts times before 1970 on
    // their own day, where truncation would move them to the next.
    return std::chrono::floor<std::chrono::days>(t);
}

void BonusModel::RenewBonus() {
    bonusDateTimes.fill(kZeroDate);
    bonusAvable.fill(false);
    bonusEnabled.fill(true);
}

void BonusModel::LoadBonus() {
    RenewBonus();
    const std::string* first = EntryAt(_storage.bonusDateTimes, 0);
    // No first date means nothing was saved yet, so the fresh row stays and no entry is logged as
    // bad.
    if (first == nullptr || first->empty()) {
        return;
    }
    for (int index = 0; index < kDays; ++index) {
        const std::string* dateText = EntryAt(_storage.bonusDateTimes, index);
        const std::string* availableText = EntryAt(_storage.bonusAvable, index);
        const std::string* enabledText = EntryAt(_storage.bonusEnabled, index);
        const std::optional<int64_t> ticks = dateText ? ParseTicks(*dateText) : std::nullopt;
        const std::optional<bool> available =
            availableText ? ParseFlag(*availableText) : std::nullopt;
        const std::optional<bool> enabled = enabledText ? ParseFlag(*enabledText) : std::nullopt;
        if (!ticks) {
            LogBadEntry("bonusDateTimes", index, dateText);
            // A bad entry costs only its own day: the slot keeps the values RenewBonus gave it.
            continue;
        }
        if (!available || !enabled) {
            LogBadEntry(available ? "bonusEnabled" : "bonusAvable", index,
                        available ? enabledText : availableText);
            continue;
        }
        bonusDateTimes[index] = DateOfTicks(*ticks);
        bonusAvable[index] = *available;
        bonusEnabled[index] = *enabled;
    }
    for (int index = 0; index < kDays; ++index) {
        // Flags stored for an unopened slot are overruled, so it cannot be claimed whatever the
        // lists say.
        if (bonusDateTimes[index] == kZeroDate) {
            bonusAvable[index] = false;
            bonusEnabled[index] = true;
        }
    }
}

void BonusModel::CheckAddDate(std::chrono::system_clock::time_point now) {
    const Date today = GetZeroDateTime(now);
    // A day gets one slot at most, so opening again on the same day does not bring back a claimed
    // bonus.
    if (std::find(bonusDateTimes.begin(), bonusDateTimes.end(), today) != bonusDateTimes.end()) {
        return;
    }
    auto slot = std::find(bonusDateTimes.begin(), bonusDateTimes.end(), kZeroDate);
    // With every slot dated, the row starts over with today in the first one, and bonuses left
    // unclaimed are dropped.
    if (slot == bonusDateTimes.end()) {
        RenewBonus();
        slot = bonusDateTimes.begin();
    }
    const auto index = slot - bonusDateTimes.begin();
    bonusDateTimes[index] = today;
    bonusAvable[index] = true;
    bonusEnabled[index] = true;
}

void BonusModel::SaveBonus() {
    for (int index = 0; index < kDays; ++index) {
        Store(_storage.bonusDateTimes, index, std::to_string(TicksOf(bonusDateTimes[index])));
        Store(_storage.bonusAvable, index, bonusAvable[index] ? "True" : "False");
        Store(_storage.bonusEnabled, index, bonusEnabled[index] ? "True" : "False");
    }
}

bool BonusModel::IsAnyBonusActive() const {
    return std::find(bonusAvable.begin(), bonusAvable.end(), true) != bonusAvable.end();
}

void BonusModel::OpenToday(std::chrono::system_clock::time_point now) {
    RenewBonus();
    // Must run before CheckAddDate, which searches the loaded dates; on a fresh row today would
    // take the first slot and be claimable again.
    LoadBonus();
    CheckAddDate(now);
    SaveBonus();
}

bool BonusModel::Claim(int day) {
    // Days count from 1, so day 1 is slot 0. The range is tested first to keep the array access in
    // bounds, and a second claim fails on the cleared flag.
    if (day < 1 || day > kDays || !bonusAvable[day - 1]) {
        return false;
    }
    // The date stays in place, which is how CheckAddDate knows that today was already given out.
    bonusAvable[day - 1] = false;
    bonusEnabled[day - 1] = false;
    SaveBonus();
    return true;
}
