// Creation and the in-place operations of the player document.
#include "data/NewStorage.h"

#include <algorithm>

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "data/values/DecimalText.h"

namespace {

// Null and empty text both come back as an empty view, so callers need a single empty() test. The
// view points into the string the holder owns, so copy it before writing to that holder.
std::string_view TextOf(const DataValue<NullableString>& holder) {
    const NullableString& value = holder.Value();
    return value ? std::string_view(*value) : std::string_view();
}

// Splits at "\n", keeping empty pieces.
std::vector<std::string> SplitKeepingEmpty(std::string_view text) {
    // The result has at least one piece: "a\n\nb" gives "a", "", "b"; "a\n" gives "a", ""; and
    // empty text gives one empty string. A caller that wants an empty list for empty text must
    // test for that first.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The line feed goes between numbers and not after the last one, so 1, 2, 3 becomes "1\n2\n3" and
// an empty list becomes empty text.
std::string JoinLines(const std::vector<int>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += std::to_string(numbers[i]);
    }
    return text;
}

// A null entry matches nothing, not even an empty item. The comparison is exact, including case.
bool ListHolds(const DataValueList<NullableString>& list, std::string_view item) {
    return list.Exists([item](const NullableString& entry) { return entry && *entry == item; });
}

}  // namespace

NewStorage::NewStorage(SeasonList seasonList, EpisodesCountSource episodesCount)
    : _seasons(std::move(seasonList)), _episodesCount(std::move(episodesCount)) {
    id.SetValue("");
    // With this default "s0" resolves to "s3" until another season is set, so the current-season
    // operations find a record only if the configuration has a season stored under "s3".
    current_season.SetValue("s3");
    globalscreen_tutorial.SetValue(false);
    socialPlatform.SetValue("");
    deviceOS.SetValue("");
    appVersion.SetValue("");
    gem_per_video_new.SetValue(1);
    seasons.Reserve(_seasons.size());
    // The loop reads the member because the constructor parameter has already been moved from.
    for (const StoredSeason& config : _seasons) {
        SeasonData season;
        season.current_episode.SetValue("episode 1");
        season.current_build.SetValue("Start");
        season.isEpisodeStarted.SetValue(false);
        seasons.Set(config.seasonDatabaseName, std::move(season));
    }
}

void NewStorage::LogMissingSeason(std::string_view operation, std::string_view seasonName) {
    Dbg::Log("[NewStorage] :: " + std::string(operation) + " :: There is no season " +
                 std::string(seasonName) + " in storage",
             Dbg::Red);
}

void NewStorage::Notify() {
    GameCore::playerInfo().Notify({});
}

// The result is not checked against the season map. With current_season "s3", "s0" gives "s3" and
// "s2" stays "s2"; an empty current_season gives an empty key, which the lookup then has to
// reject.
std::string NewStorage::ResolveSeasonName(std::string_view seasonName) const {
    if (seasonName == "s0") {
        return std::string(TextOf(current_season));
    }
    return std::string(seasonName);
}

// The pointer leads into the map's own storage, so use it at once and do not hold it while seasons
// are added or removed.
SeasonData* NewStorage::FindSeason(std::string_view seasonName) {
    return seasons.Find(ResolveSeasonName(seasonName));
}

const SeasonData* NewStorage::FindSeason(std::string_view seasonName) const {
    return seasons.Find(ResolveSeasonName(seasonName));
}

// The log gets the stored current_season text rather than "s0", so the message shows which key
// failed to resolve. Callers still have to handle nullptr.
SeasonData* NewStorage::CurrentSeasonFor(std::string_view operation) {
    SeasonData* season = FindSeason("s0");
    if (season == nullptr) {
        LogMissingSeason(operation, TextOf(current_season));
    }
    return season;
}

const SeasonData* NewStorage::CurrentSeasonFor(std::string_view operation) const {
    const SeasonData* season = FindSeason("s0");
    if (season == nullptr) {
        LogMissingSeason(operation, TextOf(current_season));
    }
    return season;
}

int NewStorage::GetCurrentSeasonNumber() const {
    std::string_view text = TextOf(current_season);
    if (text.empty()) {
        return 1;
    }
    // Skips every leading "s", so "s3" leaves "3". For text made only of "s" the search returns
    // npos; std::min turns that into the full length, because remove_prefix must not go past the
    // end.
    text.remove_prefix(std::min(text.find_first_not_of('s'), text.size()));
    std::optional<int> number = DecimalText::Parse(text);
    if (!number) {
        Dbg::Log("[NewStorage] :: GetCurrentSeasonNumber :: Unreadable current_season " +
                     std::string(TextOf(current_season)),
                 Dbg::Red);
        return 1;
    }
    return *number;
}

// Builds the key from the number without checking that such a season is configured: 2 gives "s2".
// Nothing is uploaded here, so a caller that wants the change sent must notify itself.
void NewStorage::SetCurrentSeasonNumber(int newSeasonNumber) {
    current_season.SetValue("s" + std::to_string(newSeasonNumber));
}

// Looks the key up in the configuration instead of composing "s" + number, so it follows whatever
// database name the season was given. The first matching entry wins.
std::string NewStorage::ConvertSeasonNumToName(int seasonNumber) const {
    const auto config = std::find_if(_seasons.begin(), _seasons.end(), [&](const StoredSeason& s) {
        return s.seasonNumber == seasonNumber;
    });
    if (config == _seasons.end()) {
        Dbg::Log("[NewStorage] :: ConvertSeasonNumToName :: No season " +
                     std::to_string(seasonNumber) + " is configured",
                 Dbg::Red);
        return "";
    }
    return config->seasonDatabaseName;
}

int NewStorage::GetSeasonEpisodesCount(int seasonNumber) const {
    // The replacement happens before the source is asked, so the source sees only 1 to 4 from
    // here: 7 is logged and then asked for as 1.
    if (seasonNumber < 1 || seasonNumber > 4) {
        Dbg::Log("Season number is not correct");
        seasonNumber = 1;
    }
    return _episodesCount ? _episodesCount(seasonNumber) : 0;
}

std::optional<int> NewStorage::ConvertEpisodeStringToNum(std::string_view episodeName) {
    const size_t space = episodeName.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    // Everything after the first space goes to the parser: "episode 12" passes "12". The word
    // before the space is not checked.
    return DecimalText::Parse(episodeName.substr(space + 1));
}

int NewStorage::GetCurrentEpisodeNumber(std::string_view seasonName) const {
    const SeasonData* season = FindSeason(seasonName);
    if (season == nullptr) {
        LogMissingSeason("GetCurrentEpisodeNumber", seasonName);
        return 1;
    }
    const std::string_view episode = TextOf(season->current_episode);
    if (episode.empty()) {
        return 1;
    }
    return ConvertEpisodeStringToNum(episode).value_or(1);
}

void NewStorage::SetCurrentEpisodeNumber(std::string_view seasonName, int episodeNumber) {
    SeasonData* season = FindSeason(seasonName);
    if (season == nullptr) {
        LogMissingSeason("SetCurrentEpisodeNumber", seasonName);
        return;
    }
    // ConvertEpisodeStringToNum reads this text back, so the single space before the number must
    // stay.
    season->current_episode.SetValue("episode " + std::to_string(episodeNumber));
    Notify();
}

void NewStorage::AddEpisodePassed(int number, std::string_view seasonName) {
    SeasonData* season = FindSeason(seasonName);
    if (season == nullptr) {
        LogMissingSeason("AddEpisodePassed", seasonName);
        return;
    }
    // Works on a separate list and writes the whole text back. New numbers go at the end, so the
    // text keeps the order of passing rather than numeric order: adding 2 to "1\n3" gives
    // "1\n3\n2".
    std::vector<int> passed = season->EpisodesPassed();
    if (std::find(passed.begin(), passed.end(), number) == passed.end()) {
        passed.push_back(number);
    }
    season->episodesPassed.SetValue(JoinLines(passed));
}

void NewStorage::RemoveEpisodesPassed(int number, std::string_view seasonName) {
    // The name is resolved once, so the lookup, the log and the final SetCurrentEpisodeNumber call
    // all use the same real key.
    const std::string name = ResolveSeasonName(seasonName);
    SeasonData* season = seasons.Find(name);
    if (season == nullptr) {
        LogMissingSeason("RemoveEpisodesPassed", name);
        return;
    }
    std::vector<int> passed = season->EpisodesPassed();
    // The episode being returned to is dropped as well: with 1, 2, 3, 4 passed and number 3, the
    // text becomes "1\n2" and the season stands at "episode 3".
    std::erase_if(passed, [number](int episode) { return episode >= number; });
    season->episodesPassed.SetValue(JoinLines(passed));
    season->current_build.SetValue("Start");
    for (DataValue<NullableString>* text :
         {&season->current_node, &season->globalscreen, &season->inactive_buttons, &season->music,
          &season->bg, &season->bg_direction}) {
        text->SetValue("");
    }
    season->isEpisodeStarted.SetValue(false);
    // Must stay last: it notifies, so the upload is requested once, after all the fields above
    // have been reset.
    SetCurrentEpisodeNumber(name, number);
}

void NewStorage::AddDressPurchase(std::string_view dressName, std::string_view seasonName) {
    SeasonData* season = FindSeason(seasonName);
    if (season == nullptr) {
        LogMissingSeason("AddDressPurchase", seasonName);
        return;
    }
    // A repeated purchase leaves before the write and the upload, so calling this twice for one
    // dress has no further effect.
    if (ListHolds(season->dressPurchases, dressName)) {
        return;
    }
    season->dressPurchases.Add(std::string(dressName));
    Notify();
}

bool NewStorage::CheckForDressPurchase(std::string_view dressName,
                                       std::string_view seasonName) const {
    const SeasonData* season = FindSeason(seasonName);
    return season != nullptr && ListHolds(season->dressPurchases, dressName);
}

// Testing and recording are one step: the first call with an id returns true, the second returns
// false. Call it once per credit and keep the answer. It starts no upload, so the new id waits for
// a later Notify.
bool NewStorage::TryRegisterIapTransaction(std::string_view transactionId) {
    if (transactionId.empty()) {
        return true;
    }
    if (ListHolds(iapTransactions, transactionId)) {
        return false;
    }
    iapTransactions.Add(std::string(transactionId));
    return true;
}

bool NewStorage::CheckAvaibleAchievment(std::string_view id, int seasonIndex) const {
    // The key is composed and looked up directly, without ResolveSeasonName, so index 0 does not
    // mean the current season here. A missing season gives false without a log line.
    const SeasonData* season = seasons.Find("s" + std::to_string(seasonIndex));
    return season != nullptr && ListHolds(season->achievmentArray, id);
}

void NewStorage::AddAchievmentId(std::string_view achievmentId, std::string_view seasonName) {
    SeasonData* season = FindSeason(seasonName);
    if (season == nullptr) {
        LogMissingSeason("AddAchievmentId", seasonName);
        return;
    }
    season->achievmentArray.Add(std::string(achievmentId));
}

bool NewStorage::CheckForSorryArray(std::string_view sorryId) const {
    return ListHolds(sorryArray, sorryId);
}

std::string NewStorage::GetOutfit(std::string_view key) const {
    const SeasonData* season = CurrentSeasonFor("GetOutfit");
    const DataValue<NullableString>* outfit =
        season != nullptr ? season->outfits.Find(key) : nullptr;
    if (outfit == nullptr) {
        return "Casual";
    }
    // "Casual" stands in only for a missing entry. A key stored with empty or null text returns an
    // empty string.
    return std::string(TextOf(*outfit));
}

std::string NewStorage::GetCurrentOutfitType() const {
    const SeasonData* season = CurrentSeasonFor("GetCurrentOutfitType");
    if (season == nullptr || TextOf(season->currentOutfitType).empty()) {
        return "Casual";
    }
    return std::string(TextOf(season->currentOutfitType));
}

void NewStorage::AddOutfit(std::string key, std::string value) {
    if (SeasonData* season = CurrentSeasonFor("AddOutfit")) {
        season->outfits.Set(std::move(key), DataValue<NullableString>(std::move(value)));
    }
}

std::vector<std::string> NewStorage::GlobalScreenConfigLoad() const {
    const SeasonData* season = CurrentSeasonFor("GlobalScreenConfigLoad");
    // A missing season or empty text gives a list holding one empty string, whereas
    // InactiveButtonsGlobalScreen returns an empty list in those cases.
    return SplitKeepingEmpty(season != nullptr ? TextOf(season->globalscreen) : "");
}

std::vector<std::string> NewStorage::InactiveButtonsGlobalScreen() const {
    const SeasonData* season = CurrentSeasonFor("InactiveButtonsGlobalScreen");
    if (season == nullptr || TextOf(season->inactive_buttons).empty()) {
        return {};
    }
    return SplitKeepingEmpty(TextOf(season->inactive_buttons));
}

void NewStorage::AddInactiveButton(std::string_view buttonName) {
    if (SeasonData* season = CurrentSeasonFor("AddInactiveButton")) {
        // Takes a copy because TextOf returns a view of the very string that SetValue replaces.
        // Each name is closed by a line feed, so after adding "A" and "B" the text is "A\nB\n",
        // which InactiveButtonsGlobalScreen splits into "A", "B" and a last empty piece.
        std::string text(TextOf(season->inactive_buttons));
        text += buttonName;
        text += '\n';
        season->inactive_buttons.SetValue(std::move(text));
    }
}

void NewStorage::SetGlobalscreen(std::string globalscreen) {
    if (SeasonData* season = CurrentSeasonFor("SetGlobalscreen")) {
        season->globalscreen.SetValue(std::move(globalscreen));
    }
}

void NewStorage::SetInactiveButtons(std::string inactiveButtons) {
    if (SeasonData* season = CurrentSeasonFor("SetInactiveButtons")) {
        season->inactive_buttons.SetValue(std::move(inactiveButtons));
    }
}
