// The packer's checks. Asset lookups mirror the game's: sprite names are compared exactly, case
// included, and a heroine face belongs to the first race word its lower-case path contains.
#include "pack/ContentChecker.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/IllustrationNode.h"
#include "story/graph/ItemNode.h"
#include "story/graph/TransitionNode.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/CharacterInfoLoader.h"
#include "story/loading/Lint.h"
#include "story/loading/MarkersLoader.h"

namespace Pack {
namespace {

using Content::AssetKind;
using Dialogue::ContentProblem;

// An empty name and the exact text "None" both mean that nothing is drawn. The comparison is
// case-sensitive, so "none" counts as a real picture name and is looked up in the bundle.
bool IsShown(const std::string& image) {
    return !image.empty() && image != "None";
}

// What one bundle holds, by exact asset name and kind, and the heroine faces per race.
struct BundleContents {
    // The kind is part of the key because one name may stand for two assets: CheckEpisode looks
    // for both a Sprite and a Text called "episode 3" in the same posters bundle.
    std::set<std::pair<std::string, AssetKind>> named;
    // Keyed by RaceWord::key, such as "Asian". A race without a matching sprite has no entry at
    // all, so a lookup must handle a missing key as well as a missing face.
    std::map<std::string, std::set<std::string>> facesByRace;
    std::set<std::string> achievementIds;

    bool Has(const std::string& name, AssetKind kind) const { return named.count({name, kind}); }
};

// Builds the lookup tables in one pass. All assets go into `named`; sprites are also sorted by
// race, whichever bundle they come from, although RequireFaces reads that part just for the
// customisation bundle.
BundleContents IndexBundle(const SourceBundle& bundle) {
    BundleContents contents;
    for (const SourceAsset& asset : bundle.assets) {
        std::string name = Content::AssetNameOfPath(asset.path);
        contents.named.insert({name, asset.kind});
        if (asset.kind != AssetKind::Sprite) {
            continue;
        }
        std::string lower = Content::ToLowerAscii(asset.path);
        // The search covers the whole path, folders included, and stops at the first hit in the
        // order of kRaceWords. A path holding both "latin" and "afro" therefore counts as Latin,
        // since that word is tested earlier. Without the break the face would be credited to both
        // races, and a gap for the second could go unnoticed.
        for (const RaceWord& race : kRaceWords) {
            if (lower.find(race.word) != std::string::npos) {
                contents.facesByRace[race.key].insert(name);
                break;
            }
        }
    }
    return contents;
}

// Holds the state of one check. The bundle indexes are built first, then Run gathers achievement
// ids and characters, and the episode checks read both. Problems and dependencies pile up in
// _result along the way. The folder is kept by reference and must outlive the object.
class Checker {
public:
    // Indexing all bundles up front lets a check look into another bundle whatever order the
    // bundles are visited in.
    explicit Checker(const ContentFolder& folder) : _folder(folder) {
        for (const auto& [name, bundle] : folder.Bundles()) {
            _contents.emplace(name, IndexBundle(bundle));
        }
    }

    // The order matters. CheckAchievements fills _achievementIds, which CheckIllustration reads,
    // and LoadCharacters fills _characters, which the builds are read with. CheckEpisode then
    // fills _allBuilds for the lint. Call it once per Checker, because the result is moved out at
    // the end.
    CheckResult Run() {
        CheckDefaultBundles();
        CheckAchievements();
        LoadCharacters();
        for (const auto& [name, bundle] : _folder.Bundles()) {
            if (std::optional<int> season = SeasonOfEpisodeBundle(name)) {
                CheckEpisode(bundle, *season);
            }
        }
        // Ids must be unique across every episode and season, so all builds are linted together.
        std::vector<ContentProblem> lint = Dialogue::lint(_allBuilds, _characters);
        // Lint findings go in front of the asset problems, although they are computed last.
        _result.problems.insert(_result.problems.begin(), lint.begin(), lint.end());
        return std::move(_result);
    }

private:
    void Error(const std::string& file, const std::string& nodeId, std::string message) {
        _result.problems.push_back(
            {ContentProblem::Severity::Error, file, nodeId, std::move(message)});
    }
    void Warning(const std::string& file, const std::string& nodeId, std::string message) {
        _result.problems.push_back(
            {ContentProblem::Severity::Warning, file, nodeId, std::move(message)});
    }

    // Returns null for an unknown bundle. The pointer stays valid for the life of the Checker,
    // since _contents is not changed after the constructor.
    const BundleContents* Contents(const std::string& bundle) const {
        auto found = _contents.find(bundle);
        return found == _contents.end() ? nullptr : &found->second;
    }

    // Reports an error unless bundle `bundle` holds an asset `name` of `kind`; `what` says what
    // the build uses it for.
    void Require(const std::string& file, const std::string& nodeId, const std::string& what,
                 const std::string& bundle, const std::string& name, AssetKind kind) {
        // A missing bundle and a missing asset give different messages, and the early return keeps
        // one failed lookup from being reported twice.
        const BundleContents* contents = Contents(bundle);
        if (contents == nullptr) {
            Error(file, nodeId,
                  fmt::format("{} \"{}\" needs bundle \"{}\", which does not exist", what, name,
                              bundle));
            return;
        }
        if (!contents->Has(name, kind)) {
            Error(file, nodeId,
                  fmt::format("{} \"{}\" is not in bundle \"{}\"", what, name, bundle));
        }
    }

    void CheckDefaultBundles() {
        // The bundle and the sprite inside it share one name, hence the same constant twice.
        Require("bundles", "", "the dressing room background", kDefaultBundle, kDefaultBundle,
                AssetKind::Sprite);
        for (const SeasonSettings& season : _folder.Seasons()) {
            // Season 2 needs a sprite named exactly "season 2" in the "season posters" bundle.
            std::string poster = fmt::format("season {}", season.seasonNumber);
            Require("bundles", "", "the season poster", kSeasonPostersBundle, poster,
                    AssetKind::Sprite);
        }
    }

    // Every gallery record names its picture in the illustrations bundle of its season.
    void CheckAchievements() {
        const SourceBundle* bundle = _folder.Bundle(kAchievementsBundle);
        // Content without an achievements bundle is accepted here. _achievementIds then stays
        // empty, so any illustration that names an achievement is reported later by
        // CheckIllustration.
        if (bundle == nullptr) {
            return;
        }
        std::set<std::string> dependencies;
        for (const SourceAsset& asset : bundle->assets) {
            if (asset.kind != AssetKind::Achievement) {
                continue;
            }
            std::string file = std::string(kAchievementsBundle) + "/" + asset.path;
            // With exceptions switched off, broken JSON yields a discarded value that is not an
            // object. It ends in the same error as a record with missing fields.
            nlohmann::json record = nlohmann::json::parse(asset.bytes, nullptr, false);
            bool valid = record.is_object();
            for (const char* key : {"achievmentName", "achievmentId", "achievmentImage"}) {
                // The order of the && terms protects the lookup: record[key] is reached just when
                // the record is an object and has the key. On another kind of value the operator
                // would throw, and on a missing key it would insert a null.
                valid = valid && record.contains(key) && record[key].is_string();
            }
            valid = valid && record.contains("achievmentSeason") &&
                    record["achievmentSeason"].is_number_integer();
            if (!valid) {
                Error(file, "",
                      "an achievement needs the texts achievmentName, achievmentId and "
                      "achievmentImage and the integer achievmentSeason");
                continue;
            }
            std::string id = record["achievmentId"];
            // insert gives false when the id is already known. The record is still checked
            // further, so a wrong picture in a duplicate is reported in the same run.
            if (!_achievementIds.insert(id).second) {
                Error(file, "", "achievement id \"" + id + "\" is used twice");
            }
            // An achievmentSeason of 2 leads to the bundle "illustrations_s2". The number is not
            // compared with the season settings; a season without such a bundle shows up through
            // Require.
            std::string illustrations =
                fmt::format("illustrations_s{}", record["achievmentSeason"].get<int>());
            Require(file, "", "the achievement picture", illustrations, record["achievmentImage"],
                    AssetKind::Sprite);
            dependencies.insert(illustrations);
        }
        AddDependencies(kAchievementsBundle, dependencies);
    }

    // Characters of every season's "characters_s<N>" bundle, by asset name; also checks that the
    // season's markers asset is there.
    void LoadCharacters() {
        for (const SeasonSettings& season : _folder.Seasons()) {
            // Season 1 has its number in this name too: "characters_s1", unlike its episode
            // bundles, which carry no suffix.
            std::string name = fmt::format("characters_s{}", season.seasonNumber);
            const SourceBundle* bundle = _folder.Bundle(name);
            if (bundle == nullptr) {
                continue;  // reported by the episodes that need it
            }
            bool hasMarkers = false;
            for (const SourceAsset& asset : bundle->assets) {
                std::string file = name + "/" + asset.path;
                if (asset.kind == AssetKind::Markers) {
                    // A bundle may hold several markers assets. All are loaded for their problems,
                    // but the season is satisfied just by the one whose name equals
                    // CurrentMarkerObj, case included.
                    hasMarkers = hasMarkers ||
                                 Content::AssetNameOfPath(asset.path) == season.CurrentMarkerObj;
                    AppendProblems(Dialogue::MarkersLoader::Load(asset.bytes, file).problems);
                    continue;
                }
                if (asset.kind != AssetKind::CharacterInfo) {
                    continue;
                }
                auto loaded = Dialogue::CharacterInfoLoader::Load(asset.bytes, file);
                AppendProblems(loaded.problems);
                // The loader's problems have been passed on above, so a character that could not
                // be loaded is skipped without a further message.
                if (!loaded.asset) {
                    continue;
                }
                std::string key = Content::AssetNameOfPath(asset.path);
                auto character = std::make_shared<const Dialogue::CharacterInfo>(*loaded.asset);
                // emplace keeps the entry that is already there. With seasons visited in list
                // order, the earlier season's character stays in use for the build checks and the
                // later one is reported.
                if (!_characters.emplace(key, character).second) {
                    Error(file, "",
                          "character \"" + key +
                              "\" is defined in two seasons; builds name characters by asset "
                              "name, so each must be unique");
                }
            }
            if (!hasMarkers) {
                Error(name, "",
                      "bundle has no markers asset \"markers/" + season.CurrentMarkerObj +
                          ".asset\" for season " + std::to_string(season.seasonNumber));
            }
        }
    }

    void AppendProblems(const std::vector<ContentProblem>& problems) {
        _result.problems.insert(_result.problems.end(), problems.begin(), problems.end());
    }

    // The set has removed duplicates and sorted the names, so the stored list comes out in name
    // order. A bundle without dependencies gets no entry in the map.
    void AddDependencies(const std::string& bundle, const std::set<std::string>& dependencies) {
        if (!dependencies.empty()) {
            _result.dependencies[bundle].assign(dependencies.begin(), dependencies.end());
        }
    }

    // Checks one episode bundle and collects its dependencies. The name must have passed
    // SeasonOfEpisodeBundle, because the code below cuts it at fixed positions. For a season
    // missing from the settings it returns before the builds are gathered, so those builds are not
    // linted either.
    void CheckEpisode(const SourceBundle& episode, int seasonNumber) {
        const SeasonSettings* season = _folder.Season(seasonNumber);
        if (season == nullptr) {
            Error(episode.name, "", "episode bundle of a season the settings do not have");
            return;
        }
        // "episode 3_s2" -> "3": the posters bundle names episodes without the season.
        std::string number = episode.name.substr(8, episode.name.find('_') - 8);
        // The prefix "episode " is 8 characters long. In "episode 3_s2" the underscore is at 9, so
        // one character is taken. "episode 12" has no underscore: find returns npos, the count
        // becomes huge and substr stops at the end of the name, giving "12".
        std::string episodeName = "episode " + number;
        Require(episode.name, "", "the poster", season->postersBundleName, episodeName,
                AssetKind::Sprite);
        Require(episode.name, "", "the description", season->postersBundleName, episodeName,
                AssetKind::Text);

        // Both bundles are listed whatever the builds use. The checks below add to the same set,
        // so a background used by many nodes appears once.
        std::set<std::string> dependencies{fmt::format("characters_s{}", seasonNumber),
                                           season->customizationBundleName};
        if (Contents(*dependencies.begin()) == nullptr) {
            Error(episode.name, "",
                  "needs bundle \"" + *dependencies.begin() +
                      "\" (the season's characters and markers), which does "
                      "not exist");
        }
        std::vector<Dialogue::BuildSource> sources;
        for (const SourceAsset& asset : episode.assets) {
            if (asset.kind == AssetKind::StoryBuild) {
                sources.push_back({episode.name + "/" + asset.path, episode.name,
                                   Content::AssetNameOfPath(asset.path), asset.bytes});
            }
        }
        // The sources are kept for the lint in Run, which needs the builds of all episodes
        // together. The loop below reads them one at a time to look for their assets.
        _allBuilds.insert(_allBuilds.end(), sources.begin(), sources.end());
        for (const Dialogue::BuildSource& source : sources) {
            auto loaded = Dialogue::BuildLoader::ReadPartial(source.text, source.file, source.build,
                                                             _characters);
            // A build that yields no graph is skipped here; its source has already been handed
            // over for the lint.
            if (loaded.graph) {
                CheckBuild(*loaded.graph, source.file, episode.name, *season, dependencies);
            }
        }
        AddDependencies(episode.name, dependencies);
    }

    // Sends each node to the check for its type; a node of a type not named here passes without a
    // lookup. `dependencies` belongs to the whole episode and grows from build to build.
    void CheckBuild(const Dialogue::DialogueGraph& graph, const std::string& file,
                    const std::string& episode, const SeasonSettings& season,
                    std::set<std::string>& dependencies) {
        for (const auto& node : graph.nodes) {
            if (const auto* line = node->As<Dialogue::DialogueNode>()) {
                CheckLine(*line, file, season, dependencies);
            } else if (const auto* transition = node->As<Dialogue::TransitionNode>()) {
                RequireScenery(file, node->id, transition->bg, transition->music, dependencies);
            } else if (const auto* end = node->As<Dialogue::EndNode>()) {
                CheckEnd(*end, file, season, dependencies);
            } else if (const auto* item = node->As<Dialogue::ItemNode>()) {
                if (!item->itemSprite.empty()) {
                    Require(file, node->id, "item picture", episode, item->itemSprite,
                            AssetKind::Sprite);
                }
            } else if (const auto* illustration = node->As<Dialogue::IllustrationNode>()) {
                CheckIllustration(*illustration, file, episode);
            }
        }
    }

    void CheckLine(const Dialogue::DialogueNode& line, const std::string& file,
                   const SeasonSettings& season, std::set<std::string>& dependencies) {
        // A line without a character has no art to look for.
        if (line.character == nullptr) {
            return;
        }
        const std::string& id = line.id;
        // The heroine's art comes from the season's customisation bundle, which CheckEpisode has
        // already put into the dependencies, so this branch adds none.
        if (line.character->isPlayerCharacter()) {
            const std::string& bundle = season.customizationBundleName;
            if (IsShown(line.currentPose)) {
                Require(file, id, "heroine pose", bundle, line.currentPose, AssetKind::Sprite);
            }
            if (IsShown(line.currentAddon)) {
                Require(file, id, "heroine add-on", bundle, line.currentAddon, AssetKind::Sprite);
            }
            if (!line.currentEmotion.empty()) {
                RequireFaces(file, id, bundle, line.currentEmotion);
            }
            return;
        }
        std::string bundle = Content::ToLowerAscii(line.character->Name);
        // Added even when the line shows no picture of the character: having the character speak
        // is enough to make the bundle a dependency.
        dependencies.insert(bundle);
        for (const std::string* image :
             {&line.currentPose, &line.currentEmotion, &line.currentAddon}) {
            if (IsShown(*image)) {
                Require(file, id, "character art", bundle, *image, AssetKind::Sprite);
            }
        }
    }

    // The heroine may be of any race, so every race needs the face.
    void RequireFaces(const std::string& file, const std::string& id, const std::string& bundle,
                      const std::string& emotion) {
        const BundleContents* contents = Contents(bundle);
        if (contents == nullptr) {
            Error(file, id,
                  "the heroine's face \"" + emotion + "\" needs bundle \"" + bundle +
                      "\", which does not exist");
            return;
        }
        // The gaps are collected first so that one line gives one error naming all the races
        // concerned, for example "Latin, Afro", instead of up to seven errors.
        std::vector<std::string> missing;
        for (const RaceWord& race : kRaceWords) {
            auto faces = contents->facesByRace.find(race.key);
            if (faces == contents->facesByRace.end() || !faces->second.count(emotion)) {
                missing.push_back(race.key);
            }
        }
        if (!missing.empty()) {
            Error(file, id,
                  fmt::format("heroine face \"{}\" is missing in bundle \"{}\" for: {}", emotion,
                              bundle, fmt::join(missing, ", ")));
        }
    }

    // A background "Park" must be a sprite "Park" in the bundle "park": the bundle name is
    // lowered, the sprite name is not. Empty names are skipped, so a node may leave out either
    // part.
    void RequireScenery(const std::string& file, const std::string& id, const std::string& bg,
                        const std::string& music, std::set<std::string>& dependencies) {
        if (!bg.empty()) {
            std::string bundle = Content::ToLowerAscii(bg);
            Require(file, id, "background", bundle, bg, AssetKind::Sprite);
            dependencies.insert(bundle);
        }
        if (!music.empty()) {
            std::string bundle = Content::ToLowerAscii(music);
            Require(file, id, "music", bundle, music, AssetKind::AudioClip);
            dependencies.insert(bundle);
        }
    }

    void CheckEnd(const Dialogue::EndNode& end, const std::string& file,
                  const SeasonSettings& season, std::set<std::string>& dependencies) {
        static const std::set<std::string> kScenes{"CharacterBuilder", "GlobalScreen", "DressingUp",
                                                   "MainMenu"};
        if (!kScenes.count(end.scene_name)) {
            Error(file, end.id,
                  "scene_name \"" + end.scene_name +
                      "\" is none of CharacterBuilder, GlobalScreen, DressingUp "
                      "and MainMenu");
        }
        // An empty music name makes RequireScenery check the background alone.
        RequireScenery(file, end.id, end.background, "", dependencies);
        // There is no test for an empty image here, so a dress without a picture name is reported
        // as not found.
        for (const Dialogue::Clothes& clothes : end.clothes) {
            Require(file, end.id, "dress", season.customizationBundleName, clothes.image,
                    AssetKind::Sprite);
        }
        for (const Dialogue::Characters& entry : end.characters) {
            // "ui" becomes a dependency of the episode just when an end node has global screen
            // entries.
            dependencies.insert(kUiBundle);
            // The hub is stored as lines of "portrait kind build" split at spaces.
            for (const std::string* field : {&entry.img, &entry.type, &entry.build}) {
                // The three fields are tested one by one, so an entry can give up to three errors,
                // each quoting the field at fault.
                if (field->empty() || field->find_first_of(" \t\n") != std::string::npos) {
                    Error(file, end.id,
                          "a global screen entry's img, type and build must be single words, "
                          "not \"" +
                              *field + "\"");
                }
            }
            // The portrait name is lowered before the lookup while the kind below is used as
            // written: img "Anna" needs the sprite "anna", type "WithStar" needs "WithStar".
            Require(file, end.id, "portrait", kUiBundle, Content::ToLowerAscii(entry.img),
                    AssetKind::Sprite);
            Require(file, end.id, "dialogue kind", kUiBundle, entry.type, AssetKind::Sprite);
        }
        // The entries are checked above for any scene, but the rules on stored lines and stars
        // apply just where the hub opens.
        if (end.scene_name == "GlobalScreen") {
            CheckHub(end, file);
        }
    }

    // The hub's position after it is stored as one line each, and a hub is finished as soon as
    // it has no starred entry left: one with none at all opens and closes at once.
    void CheckHub(const Dialogue::EndNode& end, const std::string& file) {
        for (const std::string* field : {&end.next_episode, &end.next_build}) {
            if (field->find('\n') != std::string::npos) {
                Error(file, end.id,
                      "a global screen's next_episode and next_build are stored as lines, so "
                      "they hold no line feed");
            }
        }
        const bool starred =
            std::any_of(end.characters.begin(), end.characters.end(),
                        [](const Dialogue::Characters& entry) { return entry.type == "WithStar"; });
        // any_of is false for an empty list, so the first condition keeps a global screen without
        // entries from getting this warning.
        if (!end.characters.empty() && !starred) {
            Warning(file, end.id,
                    "no entry of this global screen is WithStar: the hub finishes as soon as it "
                    "opens, so none of its dialogues can be played");
        }
    }

    // The picture and the unlocked achievement are independent, and an empty value means the node
    // does without it. The picture is looked for in the episode's own bundle, while the
    // achievement's gallery picture lives in the season's illustrations bundle and is checked by
    // CheckAchievements.
    void CheckIllustration(const Dialogue::IllustrationNode& node, const std::string& file,
                           const std::string& episode) {
        if (!node.illustrationSprite.empty()) {
            Require(file, node.id, "illustration", episode, node.illustrationSprite,
                    AssetKind::Sprite);
        }
        if (!node._id.empty() && !_achievementIds.count(node._id)) {
            Error(file, node.id,
                  "illustration unlocks \"" + node._id + "\", which no achievement record has");
        }
    }

    const ContentFolder& _folder;
    std::map<std::string, BundleContents> _contents;
    // Keyed by asset name, not by the character's displayed Name. It must be complete before the
    // first build is read.
    Dialogue::CharacterSet _characters;
    std::set<std::string> _achievementIds;
    std::vector<Dialogue::BuildSource> _allBuilds;
    CheckResult _result;
};

}  // namespace

// Warnings alone leave the result false, so content with nothing but warnings counts as passing.
bool CheckResult::HasErrors() const {
    for (const ContentProblem& problem : problems) {
        if (problem.IsError()) {
            return true;
        }
    }
    return false;
}

CheckResult CheckContent(const ContentFolder& folder) {
    return Checker(folder).Run();
}

}  // namespace Pack
