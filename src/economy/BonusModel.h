// The daily reward's seven day slots over the storage lists bonusDateTimes, bonusAvable and
// bonusEnabled (index 0 = day 1). A slot opens on each calendar day (universal time) the main menu
// is opened, whether or not the days follow each other; once all seven are open the next new day
// starts a fresh row. An opened slot stays claimable until claimed.
//
// The main menu runs, each time it opens:  BonusModel(storage).OpenToday(now)  (that is RenewBonus,
// LoadBonus, CheckAddDate, SaveBonus). A stored entry that is not a tick count or "True"/"False"
// is logged and read as a slot not opened.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

class NewStorage;

class BonusModel {
public:
    static constexpr int kDays = 7;
    using Date = std::chrono::sys_days;
    // The date of a slot not opened (0 ticks).
    static constexpr Date kZeroDate =
        std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1};

    int DailyBonusDaysCount = kDays;
    std::array<Date, kDays> bonusDateTimes{};
    std::array<bool, kDays> bonusEnabled{};
    std::array<bool, kDays> bonusAvable{};

    explicit BonusModel(NewStorage& storage);

    // Seven slots not opened: date 0, not available, enabled.
    void RenewBonus();
    // Renews, then reads the stored slots (an empty first date keeps the renewed row); a slot not
    // opened is never available.
    void LoadBonus();
    // Opens today's slot unless one holds today already: the first slot not opened, or, with all
    // seven open, slot 1 of a new row.
    void CheckAddDate(std::chrono::system_clock::time_point now);
    // Writes the slots back into the storage lists (marking them for the next upload).
    void SaveBonus();
    bool IsAnyBonusActive() const;
    static Date GetZeroDateTime(std::chrono::system_clock::time_point t);

    // RenewBonus, LoadBonus, CheckAddDate(now), SaveBonus: what the main menu runs as it opens.
    void OpenToday(std::chrono::system_clock::time_point now);
    // Day `day` (1 to 7) available: marks it claimed (not available, not enabled), saves, and
    // returns true. False, changing nothing, for a day not available or out of range.
    bool Claim(int day);

    // The stored form of a date: 100-nanosecond ticks since 0001-01-01, in decimal.
    static int64_t TicksOf(Date date);
    static Date DateOfTicks(int64_t ticks);

private:
    NewStorage& _storage;
};
