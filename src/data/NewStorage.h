// The whole persistent state of one player: balances, timers, daily-reward lists, purchases and
// one SeasonData per configured season. Every stored field is a tracked holder, so an upload
// carries only what was written. Fields are in document order; VisitFields lists them for the
// document's reader and writer.
//
// A storage is made from the season configuration (one season record per configured season) and
// then filled by the document loader. The operations below act on it in place; those that say
// "notifies" end by asking PlayerInfo to upload the changes. Season names are keys such as "s2";
// "s0" stands for the current season. A season name that names no season is logged and the
// operation does nothing (or yields its neutral answer), since it can come from a stored document.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Currency.h"
#include "data/Purchase.h"
#include "data/SeasonList.h"
#include "data/values/DataValue.h"
#include "data/values/DataValueList.h"
#include "data/values/DateTime.h"
#include "data/values/OrderedMap.h"
#include "data/values/SeasonData.h"

class NewStorage {
public:
    // Sets the defaults and adds a record for every configured season, in configuration order,
    // positioned at "episode 1" of build "Start". `gameData` must outlive the storage;
    // `episodesCount` may be empty (every count then reads 0).
    NewStorage(SeasonList seasons, EpisodesCountSource episodesCount);
    NewStorage(const NewStorage&) = delete;
    NewStorage& operator=(const NewStorage&) = delete;

    DataValue<NullableString> id;
    DataValue<int32_t> diamonds;
    DataValue<int32_t> tickets;
    DataValue<NullableString> current_season;
    DataValue<bool> globalscreen_tutorial;
    DataValue<NullableString> socialPlatform;
    DataValue<NullableString> deviceOS;
    DataValue<NullableString> appVersion;
    DataValueList<NullableString> sorryArray;
    DataValueList<Purchase> Purchases;
    DataValueList<NullableString> iapTransactions;
    DataValueList<NullableString> bonusDateTimes;
    DataValueList<NullableString> bonusAvable;
    DataValueList<NullableString> bonusEnabled;
    DataValue<NullableString> tickets_respawn;
    DataValue<NullableString> gem_per_ad_respawn_new;
    DataValue<int32_t> gem_per_video_new;
    OrderedMap<std::string, SeasonData> seasons;
    std::optional<DateTime> ServerTime;  // last server time received; not stored

    const SeasonList& ConfiguredSeasons() const { return _seasons; }

    // Seasons and episodes.
    // 1 when current_season is empty (or unreadable); otherwise its number after the "s".
    int GetCurrentSeasonNumber() const;
    void SetCurrentSeasonNumber(int newSeasonNumber);
    // The storage key of season `seasonNumber`, or "" when no such season is configured.
    std::string ConvertSeasonNumToName(int seasonNumber) const;
    // The configured episode count; a number other than 1..4 logs and reads season 1's.
    int GetSeasonEpisodesCount(int seasonNumber) const;
    // The number of the season's current_episode; 1 when it is empty or unreadable.
    int GetCurrentEpisodeNumber(std::string_view seasonName) const;
    // Moves the season to "episode " + number. Notifies.
    void SetCurrentEpisodeNumber(std::string_view season, int episodeNumber);
    // The number after the first space of "episode N", or none.
    static std::optional<int> ConvertEpisodeStringToNum(std::string_view episodeName);
    // Records episode `number` as passed (rewriting the list, so the holder is written even
    // when it was there). Does not notify.
    void AddEpisodePassed(int number, std::string_view seasonName);
    // Forgets every passed episode from `number` on and puts the season back at the start of
    // episode `number`, clearing the reading position and the global screen state. Notifies.
    void RemoveEpisodesPassed(int number, std::string_view seasonName);

    // Purchases and collections.
    // Appends the dress unless the season already holds it. Notifies when it appends.
    void AddDressPurchase(std::string_view dressName, std::string_view seasonName);
    bool CheckForDressPurchase(std::string_view dressName, std::string_view seasonName) const;
    // True when a store transaction may be credited: its id is new (and is now recorded), or
    // it is empty (nothing is recorded). False for an id seen before.
    bool TryRegisterIapTransaction(std::string_view transactionId);
    bool CheckAvaibleAchievment(std::string_view id, int seasonIndex) const;
    // Appends without a duplicate test. Does not notify.
    void AddAchievmentId(std::string_view achievmentId, std::string_view seasonName);
    bool CheckForSorryArray(std::string_view sorryId) const;

    // Outfits of the current season.
    // The dress stored for an outfit type, or "Casual" when the type has none.
    std::string GetOutfit(std::string_view key) const;
    // currentOutfitType, or "Casual" when it is empty.
    std::string GetCurrentOutfitType() const;
    // Stores a new, written holder under `key`.
    void AddOutfit(std::string key, std::string value);

    // Global screen texts of the current season.
    // globalscreen split at line feeds, empty pieces kept.
    std::vector<std::string> GlobalScreenConfigLoad() const;
    // inactive_buttons split at line feeds, empty pieces kept; empty text gives an empty list.
    std::vector<std::string> InactiveButtonsGlobalScreen() const;
    void AddInactiveButton(std::string_view buttonName);
    void SetGlobalscreen(std::string globalscreen);
    void SetInactiveButtons(std::string inactiveButtons);

    // Currencies and refill timers (NewStorageCurrency.cpp).
    // Adds `currencyValue` (negative spends) to the balance, moving the ticket timer as a ticket
    // balance requires, uploads, and once the upload is answered raises CurrencyAdded with the
    // value, after `visualDelay` seconds when it is above 0. Other kinds change no balance.
    void AddCurrency(int currencyValue, Currency currencyType, float visualDelay);
    // Sets the balance without touching the timers, starts the upload and raises CurrencyAdded
    // with amount 0 without waiting for the answer (after `visualDelay` seconds when above 0).
    void SetCurrency(int setValue, Currency currencyType, float visualDelay);
    // Raises CurrencyAdded(currencyType, deltaAmount) after `visualDelay` seconds, on the
    // persistent routine runner so that a scene change does not cancel it.
    static void VisualWait(float visualDelay, Currency currencyType, int deltaAmount);
    // The refill start times: the earliest date-time (DateTime{}) while the text is empty, null,
    // the setup token or unreadable. Writing DateTime{} writes the empty text.
    DateTime TicketsRespawnTime() const;
    void SetTicketsRespawnTime(const DateTime& value);
    DateTime GemPerVideoRespawnNew() const;
    void SetGemPerVideoRespawnNew(const DateTime& value);
    // Write the setup token, so that the backend sets the start time.
    void SetTicketsRespawnTimer();
    void SetGemPerVideoTimer();
    static void TicketsTimerSetUp();
    // The device's current universal time; no offset is applied.
    static DateTime ServerTimeNowWithOffset();

    // The season record of a season name ("s0": the current season), or nullptr.
    SeasonData* FindSeason(std::string_view seasonName);
    const SeasonData* FindSeason(std::string_view seasonName) const;
    // "s0" becomes the current season's key; other names are returned as they are.
    std::string ResolveSeasonName(std::string_view seasonName) const;

    // Calls visit(name, field) for every stored field, in document order.
    template <typename Visit>
    void VisitFields(Visit&& visit) {
        visit("id", id);
        visit("diamonds", diamonds);
        visit("tickets", tickets);
        visit("current_season", current_season);
        visit("globalscreen_tutorial", globalscreen_tutorial);
        visit("socialPlatform", socialPlatform);
        visit("deviceOS", deviceOS);
        visit("appVersion", appVersion);
        visit("sorryArray", sorryArray);
        visit("Purchases", Purchases);
        visit("iapTransactions", iapTransactions);
        visit("bonusDateTimes", bonusDateTimes);
        visit("bonusAvable", bonusAvable);
        visit("bonusEnabled", bonusEnabled);
        visit("tickets_respawn", tickets_respawn);
        visit("gem_per_ad_respawn_new", gem_per_ad_respawn_new);
        visit("gem_per_video_new", gem_per_video_new);
        visit("seasons", seasons);
    }

private:
    // Logs that an operation named a season the storage does not hold.
    static void LogMissingSeason(std::string_view operation, std::string_view seasonName);
    SeasonData* CurrentSeasonFor(std::string_view operation);
    const SeasonData* CurrentSeasonFor(std::string_view operation) const;
    static void Notify();

    SeasonList _seasons;
    EpisodesCountSource _episodesCount;
};
