// Reading the authored folder. Paths are taken relative to their bundle folder and sorted, so the
// packed result never depends on the order the file system lists files in.
#include "pack/ContentFolder.h"

#include "artgen/ArtList.h"
#include "artgen/Placeholder.h"
#include "platform/bundles/BundleManifest.h"
#include "story/loading/StoryScript.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

namespace Pack {
namespace fs = std::filesystem;
namespace {

// `extension` must be given in lower case, since just the path is lowered: "A.PNG" matches ".png".
// A path made up of nothing but the extension does not match.
bool HasExtension(std::string_view path, std::string_view extension) {
    std::string lower = Content::ToLowerAscii(path);
    return lower.size() > extension.size() && lower.ends_with(extension);
}

// Returns an empty list when the file is missing or its outer shape is wrong. A fault in a single
// entry is reported, but the other entries are still read.
std::vector<SeasonSettings> ReadSeasons(const fs::path& file,
                                        std::vector<Dialogue::ContentProblem>& problems) {
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        problems.push_back(PackError("seasons.json", "the season settings file is missing"));
        return {};
    }
    nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
    if (!root.is_object() || !root.contains("seasonConfigsList") ||
        !root["seasonConfigsList"].is_array()) {
        problems.push_back(
            PackError("seasons.json", "not an object with a list \"seasonConfigsList\""));
        return {};
    }
    std::vector<SeasonSettings> seasons;
    for (const nlohmann::json& entry : root["seasonConfigsList"]) {
        // A missing key, a value that is not a text and an entry that is not an object all become
        // an empty string, so the emptiness test below covers every case at once.
        auto text = [&](const char* key) {
            return entry.is_object() && entry.contains(key) && entry[key].is_string()
                       ? entry[key].get<std::string>()
                       : std::string();
        };
        SeasonSettings season;
        // The number comes from the position in the list, starting at 1. The seasonNumber written
        // in the file must agree with it: a first entry that says 2 is reported.
        season.seasonNumber = static_cast<int>(seasons.size()) + 1;
        season.postersBundleName = text("postersBundleName");
        season.customizationBundleName = text("customizationBundleName");
        season.CurrentMarkerObj = text("CurrentMarkerObj");
        bool numbered = entry.is_object() && entry.contains("seasonNumber") &&
                        entry["seasonNumber"] == season.seasonNumber;
        if (!numbered || season.postersBundleName.empty() ||
            season.customizationBundleName.empty() || season.CurrentMarkerObj.empty()) {
            problems.push_back(PackError(
                "seasons.json", "season " + std::to_string(season.seasonNumber) +
                                    " needs its seasonNumber (in list order), postersBundleName, "
                                    "customizationBundleName and CurrentMarkerObj"));
        }
        // A faulty entry is added as well. Dropping it would move the later seasons down by one,
        // and Season(number), which indexes by number - 1, would return the wrong settings.
        seasons.push_back(std::move(season));
    }
    return seasons;
}

void SortAssets(SourceBundle& bundle) {
    std::sort(bundle.assets.begin(), bundle.assets.end(),
              [](const SourceAsset& a, const SourceAsset& b) { return a.path < b.path; });
}

// Exactly one slash means the script lies directly in builds/; one in a deeper folder is not taken
// as a build.
bool IsScriptBuild(std::string_view path) {
    return path.starts_with("builds/") && std::count(path.begin(), path.end(), '/') == 1 &&
           HasExtension(path, Dialogue::StoryScript::kExtension);
}

// A script build goes into the bundle in the JSON form the game loads, under the JSON name.
void AddScriptBuild(SourceBundle& bundle, const std::string& path, const std::string& file,
                    const fs::path& disk, std::vector<Dialogue::ContentProblem>& problems) {
    std::optional<std::string> text = ReadFile(disk);
    if (!text) {
        problems.push_back(PackError(file, "cannot be read"));
        return;
    }
    Dialogue::ScriptCompileResult compiled = Dialogue::StoryScript::Compile(*text, file);
    // The compiler's problems are passed on even when it succeeds, so its warnings reach the
    // report too. With errors, the build is left out of the bundle.
    problems.insert(problems.end(), compiled.problems.begin(), compiled.problems.end());
    if (compiled.HasErrors()) {
        return;
    }
    // The extension is cut off by length, which works whatever case it is written in.
    const std::string stem = path.substr(0, path.size() - Dialogue::StoryScript::kExtension.size());
    // The asset's path gets the JSON name, and the script's own path is kept beside it. That
    // second path is what later tells a compiled build from a JSON file that was in the folder.
    bundle.assets.push_back({stem + ".json", Content::AssetKind::StoryBuild,
                             std::move(compiled.json), path, std::move(compiled.nodeLines)});
}

// Two files for one build would leave the game one of them by chance.
void RefuseTwoFormsOfOneBuild(const SourceBundle& bundle,
                              std::vector<Dialogue::ContentProblem>& problems) {
    // `json` receives all assets that were not compiled, pictures included. This does no harm,
    // because the paths in `compiled` end in ".json" and can match just another JSON file. Lower
    // case makes two names that differ only in case count as the same build.
    std::set<std::string> json, compiled;
    for (const SourceAsset& asset : bundle.assets) {
        (asset.authoredPath.empty() ? json : compiled).insert(Content::ToLowerAscii(asset.path));
    }
    for (const std::string& path : compiled) {
        if (json.count(path)) {
            problems.push_back(PackError(bundle.name + "/" + path,
                                         "the build is also written as a story script; keep one"));
        }
    }
}

SourceBundle ReadBundleFolder(const fs::path& folder, const std::string& name,
                              std::vector<Dialogue::ContentProblem>& problems) {
    SourceBundle bundle{name, {}};
    std::error_code error;
    // The error_code overloads report a failure instead of throwing. The loop then ends, the files
    // read so far stay in the bundle and the failure is reported below.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().starts_with(".")) {
            // Skipping the entry alone would still let the iterator go down into a hidden folder;
            // this call prevents that.
            it.disable_recursion_pending();  // editor and system leftovers
            continue;
        }
        if (!it->is_regular_file()) {
            continue;
        }
        // generic_string gives forward slashes on every platform. The tests for "builds/" and the
        // slash counts in IsScriptBuild and KindOfPath depend on that.
        std::string path = fs::relative(it->path(), folder).generic_string();
        std::string file = name + "/" + path;
        // Scripts must be picked out before KindOfPath, which has no case for them and would lead
        // to the unknown type error.
        if (IsScriptBuild(path)) {
            AddScriptBuild(bundle, path, file, it->path(), problems);
            continue;
        }
        std::optional<Content::AssetKind> kind = KindOfPath(path);
        if (!kind) {
            problems.push_back(PackError(file, "unknown asset type (see the content format)"));
            continue;
        }
        std::optional<std::string> bytes = ReadFile(it->path());
        if (!bytes) {
            problems.push_back(PackError(file, "cannot be read"));
            continue;
        }
        bundle.assets.push_back({path, *kind, std::move(*bytes)});
    }
    if (error) {
        problems.push_back(PackError(name, "cannot list the folder: " + error.message()));
    }
    RefuseTwoFormsOfOneBuild(bundle, problems);
    SortAssets(bundle);
    return bundle;
}

// A plain scan that compares paths exactly. AddPlaceholderArt appends to the list while it asks,
// so the assets cannot be assumed to be sorted here.
bool HasAsset(const SourceBundle& bundle, std::string_view path) {
    return std::any_of(bundle.assets.begin(), bundle.assets.end(),
                       [&](const SourceAsset& asset) { return asset.path == path; });
}

}  // namespace

// Binary mode keeps the bytes as they are on disk, without line end conversion. nullopt means the
// file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills gaps with drawn art named in the list. Entries are handled one by one, so a bad one is
// reported and the rest still go in. An entry listed twice is added once, because the second time
// HasAsset finds it.
void ContentFolder::AddPlaceholderArt(const fs::path& list,
                                      std::vector<Dialogue::ContentProblem>& problems) {
    std::optional<std::string> text = ReadFile(list);
    if (!text) {
        return;  // content with all its art in place has no list
    }
    std::vector<std::string> errors;
    std::set<std::string> touched;
    for (const ArtGen::ArtEntry& entry : ArtGen::ParseArtList(*text, errors)) {
        const std::string where = std::string(kArtList) + ": " + entry.path;
        // The search starts behind "bundles/", so it finds the slash that ends the bundle name.
        // For a shorter path the start lies past the end and find returns npos, which the next
        // test turns into an error.
        const std::size_t slash = entry.path.find('/', std::string_view("bundles/").size());
        if (!entry.path.starts_with("bundles/") || slash == std::string::npos) {
            problems.push_back(PackError(where, "not a path under bundles/"));
            continue;
        }
        // For "bundles/ui/anna.png" the slash is at 10, so the bundle is "ui", the two characters
        // from 8, and the path inside it is "anna.png".
        const std::string name = entry.path.substr(8, slash - 8);
        const std::string path = entry.path.substr(slash + 1);
        // try_emplace returns the bundle read from disk if there is one and otherwise creates an
        // empty one, so a bundle may consist of placeholders alone.
        SourceBundle& bundle = _bundles.try_emplace(name, SourceBundle{name, {}}).first->second;
        if (HasAsset(bundle, path)) {
            continue;  // drawn or recorded art in the folder wins over the placeholder
        }
        std::optional<Content::AssetKind> kind = KindOfPath(path);
        std::optional<std::string> bytes = ArtGen::DrawPlaceholder(entry.kind, path);
        if (!kind || !bytes || bytes->empty()) {
            problems.push_back(
                PackError(where, "unknown kind of placeholder art \"" + entry.kind + "\""));
            continue;
        }
        bundle.assets.push_back({path, *kind, std::move(*bytes)});
        touched.insert(name);
    }
    for (const std::string& error : errors) {
        problems.push_back(PackError(std::string(kArtList), error));
    }
    for (const std::string& name : touched) {
        // New art was appended at the end, so the path order made by ReadBundleFolder has to be
        // restored. The names come from bundles that exist, so the index operator creates none.
        SortAssets(_bundles[name]);
    }
}

// The node id stays empty, as these problems concern a whole file or folder.
Dialogue::ContentProblem PackError(std::string file, std::string message) {
    return {Dialogue::ContentProblem::Severity::Error, std::move(file), "", std::move(message)};
}

std::optional<Content::AssetKind> KindOfPath(std::string_view path) {
    using Content::AssetKind;
    std::string lower = Content::ToLowerAscii(path);
    // Builds, characters, markers and achievements must lie directly in their folder:
    // "builds/a.json" is a build, while "builds/old/a.json" has two slashes, fits no later rule
    // and ends as an unknown type. Pictures, sounds and texts are recognised by extension at any
    // depth.
    bool flat = std::count(lower.begin(), lower.end(), '/') == 1;
    if (flat && lower.starts_with("builds/") && HasExtension(lower, ".json")) {
        return AssetKind::StoryBuild;
    }
    if (flat && lower.starts_with("characters/") && HasExtension(lower, ".json")) {
        return AssetKind::CharacterInfo;
    }
    if (flat && lower.starts_with("markers/") && HasExtension(lower, ".asset")) {
        return AssetKind::Markers;
    }
    if (flat && lower.starts_with("achievements/") && HasExtension(lower, ".json")) {
        return AssetKind::Achievement;
    }
    if (HasExtension(lower, ".png")) {
        return AssetKind::Sprite;
    }
    if (HasExtension(lower, ".wav") || HasExtension(lower, ".ogg")) {
        return AssetKind::AudioClip;
    }
    if (HasExtension(lower, ".txt")) {
        return AssetKind::Text;
    }
    return std::nullopt;
}

// "episode 3" gives 1 and "episode 3_s2" gives 2. The pattern must match the whole name and allows
// no leading zeros, so "episode 03" and "episode 3_s0" are not episode bundles.
std::optional<int> SeasonOfEpisodeBundle(std::string_view name) {
    static const std::regex pattern("episode ([1-9][0-9]*)(_s([1-9][0-9]*))?");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(name.begin(), name.end(), match, pattern)) {
        return std::nullopt;
    }
    // Group 3 holds the digits after "_s"; when the suffix is absent, the episode belongs to
    // season 1.
    if (!match[3].matched) {
        return 1;
    }
    int season = std::stoi(match[3].str());
    // Season 1 never carries a suffix: "episode 3_s1" is not a name the game asks for.
    return season == 1 ? std::nullopt : std::optional<int>(season);
}

// Reads as much as it can and adds what goes wrong to `problems`, so the caller gets a folder even
// when parts failed and must look at that list.
ContentFolder ContentFolder::Read(const fs::path& root,
                                  std::vector<Dialogue::ContentProblem>& problems) {
    ContentFolder folder;
    folder._seasons = ReadSeasons(root / "seasons.json", problems);
    std::error_code error;
    std::vector<fs::path> bundleFolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "bundles", error)) {
        if (entry.is_directory() && !entry.path().filename().string().starts_with(".")) {
            bundleFolders.push_back(entry.path());
        }
    }
    if (error) {
        problems.push_back(
            PackError("bundles", "cannot list the bundle folders: " + error.message()));
    }
    // Sorting makes the problems come out in the same order on every system.
    std::sort(bundleFolders.begin(), bundleFolders.end());
    for (const fs::path& path : bundleFolders) {
        std::string name = path.filename().string();
        if (name.ends_with(Content::kManifestSuffix)) {
            problems.push_back(
                PackError("bundles/" + name, "a bundle name must not end like a manifest file"));
            continue;
        }
        folder._bundles.emplace(name, ReadBundleFolder(path, name, problems));
    }
    // This has to come after the bundles are read: the files on disk are then known, and a
    // placeholder is drawn just for a path that has none.
    folder.AddPlaceholderArt(root / kArtList, problems);
    return folder;
}

// Seasons count from 1, so 0, negative numbers and numbers past the list give null. The position
// matches the number because ReadSeasons keeps faulty entries in place.
const SeasonSettings* ContentFolder::Season(int number) const {
    return number >= 1 && number <= static_cast<int>(_seasons.size()) ? &_seasons[number - 1]
                                                                      : nullptr;
}

// Looks for the exact name and returns null if there is no such bundle. The pointer leads into
// this folder, so it must not be used after the folder is gone.
const SourceBundle* ContentFolder::Bundle(std::string_view name) const {
    auto found = _bundles.find(std::string(name));
    return found == _bundles.end() ? nullptr : &found->second;
}

}  // namespace Pack
