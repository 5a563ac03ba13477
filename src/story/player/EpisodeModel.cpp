// The episode player's model over the current season's record and the loaded bundles.
#include "story/player/EpisodeModel.h"

#include <algorithm>

#include "analytics/ProductLogManager.h"
#include "backend/ConfigurationManager.h"
#include "backend/SeasonConfig.h"
#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"
#include "platform/bundles/Bundle.h"
#include "platform/engine/Engine.h"
#include "story/appearance/BundleSprites.h"
#include "story/appearance/DressWorn.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/CharacterInfoLoader.h"
#include "story/loading/MarkersLoader.h"
#include "story/player/MarkersStorage.h"

namespace Model::Scenes {

namespace {

// Answers the episode player's questions from the season record in storage, the season
// configuration and the bundles already loaded. The reading position (season, episode, build,
// node) is read from storage at each call and not kept here, so LoadBuild follows whatever was
// last written. LoadBuild turns that position into a story graph and into markers tied to the
// storage; OpenSeasonMarkers does the markers part alone. When storage, a record, configuration or
// a bundle is missing, the getters give a default or null and the loaders a failed result, so
// callers must check what they get.
constexpr const char* kStartBuild = "Start";
// The season number is appended: season 2 reads "characters_s2".
constexpr const char* kCharactersBundlePrefix = "characters_s";

// A null value and an empty string both read as empty, so callers cannot tell them apart.
std::string TextOf(const DataValue<NullableString>& value) {
    return value.Value().value_or("");
}

// The first error of a content file, as the failure of the step that read it.
DataResult FirstError(const std::vector<Dialogue::ContentProblem>& problems) {
    // Problems that are not errors are passed over, and the fixed text below covers a failed load
    // that listed no error.
    for (const Dialogue::ContentProblem& problem : problems) {
        if (problem.IsError()) {
            return DataResult::Failure(problem.ToString());
        }
    }
    return DataResult::Failure("unreadable content");
}

// Every character of a season's characters bundle, by asset name, as builds name them.
Dialogue::CharacterSet ReadCharacters(const Content::Bundle& bundle) {
    Dialogue::CharacterSet characters;
    for (const Content::BundleAsset* asset :
         bundle.AssetsOfKind(Content::AssetKind::CharacterInfo)) {
        auto loaded = Dialogue::CharacterInfoLoader::Load(asset->bytes, asset->path);
        if (!loaded.asset) {
            // One unreadable character is logged and left out, and the rest of the season's
            // characters still load.
            Dbg::Log("[EpisodeModel] :: LoadBuild :: " + FirstError(loaded.problems).Error(),
                     Dbg::Red);
            continue;
        }
        characters.emplace(
            asset->name, std::make_shared<const Dialogue::CharacterInfo>(std::move(*loaded.asset)));
    }
    return characters;
}

}  // namespace

// The atlas gets a function instead of a bundle, so the season and its customisation bundle are
// looked up when the function runs. It may return null, when there is no configuration or the
// bundle is not loaded.
EpisodeModel::EpisodeModel()
    : _atlas([this]() -> const Content::Bundle* {
          const SeasonConfig* config = CurrentSeasonConfig();
          return config != nullptr ? LoadedBundle(config->customizationBundleName) : nullptr;
      }) {
    // Without an engine there is no game manager object to search, so the player and product log
    // are not looked up.
    if (!Engine::Engine::HasCurrent()) {
        return;
    }
    if (auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager()) {
        player = manager->_player.get();
    }
    if (Engine::GameObject* gameManager =
            Engine::Current().Find(Constants::System::kGameManagerObject)) {
        _productLog = gameManager->GetComponent<ProductLogManager>();
    }
}

EpisodeModel::~EpisodeModel() = default;

// --- the season record

NewStorage* EpisodeModel::Storage() {
    return GameCore::playerInfo().Storage.get();
}

// The record is looked up anew on each call and may be null; callers here test it before use.
SeasonData* EpisodeModel::Season() const {
    NewStorage* storage = Storage();
    return storage != nullptr ? storage->FindSeason("s0") : nullptr;
}

const SeasonConfig* EpisodeModel::CurrentSeasonConfig() const {
    return GameCore::config().GetSeasonConfig(CurrentSeason());
}

// Static, so that LoadBuild and OpenSeasonMarkers can hand it to the markers' writer as a plain
// function. The position setters below do not call it themselves.
void EpisodeModel::Save() {
    GameCore::playerInfo().Notify();
}

int EpisodeModel::CurrentSeason() const {
    NewStorage* storage = Storage();
    return storage != nullptr ? storage->GetCurrentSeasonNumber() : 1;
}

void EpisodeModel::SetCurrentSeason(int seasonNumber) {
    if (NewStorage* storage = Storage()) {
        storage->SetCurrentSeasonNumber(seasonNumber);
    }
}

// Builds the name from the number, as in "episode 3"; with no storage it is "episode 1". Bundle
// names are made from this text.
std::string EpisodeModel::CurrentEpisode() const {
    return "episode " + std::to_string(CurrentEpisodeInt());
}

int EpisodeModel::CurrentEpisodeInt() const {
    NewStorage* storage = Storage();
    return storage != nullptr ? storage->GetCurrentEpisodeNumber("s0") : 1;
}

void EpisodeModel::SetCurrentEpisodeInt(int episodeNumber) {
    if (NewStorage* storage = Storage()) {
        storage->SetCurrentEpisodeNumber("s0", episodeNumber);
    }
}

// Not a plain getter: an empty build name is replaced by the start build in the record too, so
// later readers of the record see the same name. With no record the start build is returned and
// nothing is written.
std::string EpisodeModel::CurrentBuild() {
    SeasonData* season = Season();
    if (season == nullptr) {
        return kStartBuild;
    }
    std::string build = TextOf(season->current_build);
    if (!build.empty()) {
        return build;
    }
    season->current_build.SetValue(std::string(kStartBuild));
    return kStartBuild;
}

void EpisodeModel::SetCurrentBuild(std::string build) {
    if (SeasonData* season = Season()) {
        season->current_build.SetValue(std::move(build));
    }
}

// An empty id counts as no saved node; LoadBuild then passes an empty string to the graph's Init.
std::optional<std::string> EpisodeModel::CurrentNode() const {
    SeasonData* season = Season();
    if (season == nullptr || TextOf(season->current_node).empty()) {
        return std::nullopt;
    }
    return TextOf(season->current_node);
}

void EpisodeModel::SetCurrentNode(std::optional<std::string> nodeId) {
    if (SeasonData* season = Season()) {
        season->current_node.SetValue(std::move(nodeId));
    }
}

namespace {

// Takes a pointer to a member, so one function serves all the text fields; a missing record reads
// as empty.
std::string Read(SeasonData* season, DataValue<NullableString> SeasonData::*field) {
    return season != nullptr ? TextOf(season->*field) : std::string();
}

// Does nothing without a record. T is deduced from both the field and the value, so the two must
// agree: a bool field deduces by itself, while the text setters name NullableString because they
// pass a std::string.
template <typename T>
void Write(SeasonData* season, DataValue<T> SeasonData::*field, T value) {
    if (season != nullptr) {
        (season->*field).SetValue(std::move(value));
    }
}

}  // namespace

std::string EpisodeModel::PlayerName() const {
    return Read(Season(), &SeasonData::Name);
}
std::string EpisodeModel::BackgroundImage() const {
    return Read(Season(), &SeasonData::bg);
}
void EpisodeModel::SetBackgroundImage(std::string image) {
    Write<NullableString>(Season(), &SeasonData::bg, std::move(image));
}
std::string EpisodeModel::BackgroundDirection() const {
    return Read(Season(), &SeasonData::bg_direction);
}
void EpisodeModel::SetBackgroundDirection(std::string trigger) {
    Write<NullableString>(Season(), &SeasonData::bg_direction, std::move(trigger));
}
std::string EpisodeModel::Music() const {
    return Read(Season(), &SeasonData::music);
}
void EpisodeModel::SetMusic(std::string clip) {
    Write<NullableString>(Season(), &SeasonData::music, std::move(clip));
}
bool EpisodeModel::IsEpisodeStarted() const {
    SeasonData* season = Season();
    return season != nullptr && season->isEpisodeStarted.Value();
}
void EpisodeModel::SetIsEpisodeStarted(bool started) {
    Write(Season(), &SeasonData::isEpisodeStarted, started);
}
bool EpisodeModel::IsCompletedSeason() const {
    SeasonData* season = Season();
    return season != nullptr && season->isCompleted.Value();
}
void EpisodeModel::SetIsCompletedSeason(bool completed) {
    Write(Season(), &SeasonData::isCompleted, completed);
}
std::string EpisodeModel::Race() const {
    return Read(Season(), &SeasonData::race);
}
std::string EpisodeModel::Hair() const {
    return Read(Season(), &SeasonData::hair);
}
std::string EpisodeModel::HairColor() const {
    return Read(Season(), &SeasonData::hair_color);
}
std::string EpisodeModel::CurrentOutfitType() const {
    return Read(Season(), &SeasonData::currentOutfitType);
}
void EpisodeModel::SetCurrentOutfitType(std::string outfitType) {
    Write<NullableString>(Season(), &SeasonData::currentOutfitType, std::move(outfitType));
}

// DressWorn works out the outfit from the whole record, so this does not go through Read like its
// neighbours.
std::string EpisodeModel::Dress() const {
    SeasonData* season = Season();
    return season != nullptr ? Customisation::DressWorn::Of(*season)
                             : std::string(Customisation::DressWorn::kDefault);
}

// --- the build and the markers

DataResult EpisodeModel::LoadBuild() {
    // Both are dropped first, so a failure at a later step cannot leave the previous episode's
    // graph or markers in use.
    Build.reset();
    MarkersObj.reset();
    NewStorage* storage = Storage();
    const SeasonConfig* config = CurrentSeasonConfig();
    if (storage == nullptr || config == nullptr) {
        return DataResult::Failure("no player document or season configuration");
    }
    const int seasonNumber = CurrentSeason();
    const std::string episodeBundle =
        NewBundlesManager::EpisodeBundleName(seasonNumber, CurrentEpisode());
    const std::string charactersBundle = kCharactersBundlePrefix + std::to_string(seasonNumber);
    const Content::Bundle* episode = LoadedBundle(episodeBundle);
    const Content::Bundle* characters = LoadedBundle(charactersBundle);
    // The episode bundle holds the build and the characters bundle holds the characters and
    // markers, so both are needed. If both are missing, the message names the episode bundle.
    if (episode == nullptr || characters == nullptr) {
        return DataResult::Failure("bundle \"" +
                                   (episode == nullptr ? episodeBundle : charactersBundle) +
                                   "\" is not loaded");
    }
    // CurrentBuild may write the start build into the record here, before it is known whether the
    // bundle has it.
    const std::string buildName = CurrentBuild();
    const Content::BundleAsset* asset = episode->Find(buildName, Content::AssetKind::StoryBuild);
    if (asset == nullptr) {
        return DataResult::Failure("bundle \"" + episodeBundle + "\" has no build \"" + buildName +
                                   "\"");
    }
    // The characters are read before the build, because the loader needs them to resolve the names
    // the build uses. The second argument is a path for messages, made of the bundle name and the
    // asset path.
    Dialogue::BuildLoadResult loaded = Dialogue::BuildLoader::Load(
        asset->bytes, episodeBundle + "/" + asset->path, buildName, ReadCharacters(*characters));
    if (!loaded.graph) {
        return FirstError(loaded.problems);
    }
    // A saved node the build no longer has resumes at its start node.
    if (!loaded.graph->Init(CurrentNode().value_or(""))) {
        return DataResult::Failure("build \"" + buildName + "\" has no start node");
    }
    // Loaded while the graph is still local: if the markers fail, Build stays null and the caller
    // does not see a half-opened episode.
    DataResult markers = LoadMarkers(*characters, *config);
    if (!markers) {
        return markers;
    }
    Build = std::move(loaded.graph);
    // Ties the fresh markers to the stored values, with a writer that is given Save. The writer is
    // made from the storage object itself, so the storage must outlive the markers' use of it.
    Dialogue::MarkersStorage::Open(*MarkersObj, *storage,
                                   Dialogue::MarkersStorage::CurrentEpisodeWriter(*storage, Save));
    return DataResult::Success();
}

// For screens that need the season's markers without a build. Build is not touched, and any
// markers opened earlier are destroyed first, so pointers to them must not be kept across this
// call.
DataResult EpisodeModel::OpenSeasonMarkers() {
    MarkersObj.reset();
    NewStorage* storage = Storage();
    const SeasonConfig* config = CurrentSeasonConfig();
    if (storage == nullptr || config == nullptr) {
        return DataResult::Failure("no player document or season configuration");
    }
    const std::string charactersBundle = kCharactersBundlePrefix + std::to_string(CurrentSeason());
    const Content::Bundle* characters = LoadedBundle(charactersBundle);
    if (characters == nullptr) {
        return DataResult::Failure("bundle \"" + charactersBundle + "\" is not loaded");
    }
    DataResult markers = LoadMarkers(*characters, *config);
    if (!markers) {
        return markers;
    }
    Dialogue::MarkersStorage::Open(*MarkersObj, *storage,
                                   Dialogue::MarkersStorage::CurrentEpisodeWriter(*storage, Save));
    return DataResult::Success();
}

// Sets MarkersObj only on success; both callers have reset it beforehand, so after a failure it is
// null. It does not connect the markers to storage, which the callers do with
// MarkersStorage::Open.
DataResult EpisodeModel::LoadMarkers(const Content::Bundle& charactersBundle,
                                     const SeasonConfig& config) {
    // The configuration gives the name without its extension, so a value of "Main" looks for
    // "Main.asset".
    const std::string assetName = config.CurrentMarkerObj + ".asset";
    const Content::BundleAsset* asset =
        charactersBundle.Find(assetName, Content::AssetKind::Markers);
    if (asset == nullptr) {
        return DataResult::Failure("bundle \"" + charactersBundle.Name() + "\" has no markers \"" +
                                   assetName + "\"");
    }
    auto loaded = Dialogue::MarkersLoader::Load(asset->bytes, asset->path);
    if (!loaded.asset) {
        return FirstError(loaded.problems);
    }
    MarkersObj = std::make_unique<Dialogue::Markers>(std::move(*loaded.asset));
    return DataResult::Success();
}

// --- art and sound

const Content::Bundle* EpisodeModel::LoadedBundle(const std::string& name) {
    return GameCore::bundles().FindBundle(name);
}

// The bundle is looked up by the lower-cased name, but the sprite keeps its own spelling. With no
// sprite given, the name serves for both: "Forest" opens bundle "forest" and asks it for "Forest".
Engine::SpritePtr EpisodeModel::GetSprite(std::string_view name,
                                          std::optional<std::string_view> sprite) const {
    const Content::Bundle* bundle = LoadedBundle(Content::ToLowerAscii(name));
    return bundle != nullptr ? Customisation::BundleSprites::Load(*bundle, sprite.value_or(name))
                             : nullptr;
}

// Same naming rule as GetSprite: lower case for the bundle, the given spelling for the clip.
Engine::AudioClipPtr EpisodeModel::GetAudio(std::string_view name,
                                            std::optional<std::string_view> audio) const {
    const Content::Bundle* bundle = LoadedBundle(Content::ToLowerAscii(name));
    return bundle != nullptr
               ? Customisation::BundleSprites::LoadAudio(*bundle, audio.value_or(name))
               : nullptr;
}

// The bundle comes from the season's configuration, so the same sprite name can give different art
// in another season.
Engine::SpritePtr EpisodeModel::GetCustomisationSprite(std::string_view sprite) const {
    const SeasonConfig* config = CurrentSeasonConfig();
    return config != nullptr ? GetSprite(config->customizationBundleName, sprite) : nullptr;
}

Engine::SpritePtr EpisodeModel::GetStorySprite(std::string_view name) const {
    const std::string episodeBundle =
        NewBundlesManager::EpisodeBundleName(CurrentSeason(), CurrentEpisode());
    // The episode's own bundle comes first, so art packed there wins over a separate bundle named
    // after the image. The second is tried both when the episode bundle is not loaded and when it
    // lacks the sprite.
    if (const Content::Bundle* episode = LoadedBundle(episodeBundle)) {
        if (Engine::SpritePtr sprite = Customisation::BundleSprites::Load(*episode, name)) {
            return sprite;
        }
    }
    return GetSprite(name, std::nullopt);
}

// --- purchases, markers, passed episodes

bool EpisodeModel::PurchasesExists(std::string_view nodeId, int answerId) const {
    NewStorage* storage = Storage();
    if (storage == nullptr) {
        return false;
    }
    return std::any_of(storage->Purchases.begin(), storage->Purchases.end(),
                       [&](const Purchase& purchase) {
                           // Both parts must match: buying answer 1 of a node does not unlock
                           // answer 2 of the same node.
                           return purchase.node == nodeId && purchase.answer == answerId;
                       });
}

void EpisodeModel::PurchasesAdd(std::string nodeId, int answerIndex) {
    NewStorage* storage = Storage();
    if (storage == nullptr) {
        return;
    }
    // Adds without looking for an existing entry, so a caller that wants no repeats asks
    // PurchasesExists first. Saved at once, so the purchase does not wait for the next story save.
    storage->Purchases.Add(Purchase(std::move(nodeId), answerIndex));
    Save();
}

void EpisodeModel::MarkersSet(Dialogue::FlagValues markersData,
                              Dialogue::RelationshipValues rlshpData) {
    NewStorage* storage = Storage();
    if (storage == nullptr) {
        return;
    }
    // The values are filed under the key of the episode current at this moment, so this must run
    // before the story moves to another episode.
    Dialogue::MarkersStorage::MarkersSet(*storage, std::move(markersData), std::move(rlshpData),
                                         Dialogue::MarkersStorage::CurrentEpisodeKey(*storage));
    Save();
}

// Records the episode without calling Save, unlike the two methods above; the caller decides when
// to save.
void EpisodeModel::AddEpisodePassed(int number) {
    if (NewStorage* storage = Storage()) {
        storage->AddEpisodePassed(number, "s0");
    }
}

}  // namespace Model::Scenes
