// The authored content folder as the packer reads it: the season settings ("seasons.json", in the
// configuration's `seasonConfigsList` form) and one folder per bundle under "bundles/", each file
// an asset whose kind follows from its place and extension (see docs/content-format.md).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/Bundle.h"
#include "story/loading/ContentProblem.h"

namespace Pack {

struct SourceAsset {
    std::string path;  // relative to its bundle folder, '/'-separated, authored case
    Content::AssetKind kind = Content::AssetKind::Text;
    std::string bytes;
    // A build compiled from a story script: the script's path, and the line of each node.
    std::string authoredPath;
    std::map<std::string, int> nodeLines;
};

struct SourceBundle {
    std::string name;
    std::vector<SourceAsset> assets;  // in path order
};

struct SeasonSettings {
    int seasonNumber = 0;
    std::string postersBundleName;
    std::string customizationBundleName;
    std::string CurrentMarkerObj;
};

// The list of placeholder art the packer draws (see tools/artgen), at the folder's root.
inline constexpr std::string_view kArtList = "art.txt";

class ContentFolder {
public:
    // Reads everything under `root`, and draws the placeholder art "art.txt" lists where the
    // folder has no file of that path. Problems (unreadable files, unknown asset types, a missing
    // or malformed "seasons.json") are appended to `problems`; what could be read is kept.
    static ContentFolder Read(const std::filesystem::path& root,
                              std::vector<Dialogue::ContentProblem>& problems);

    const std::vector<SeasonSettings>& Seasons() const { return _seasons; }
    const SeasonSettings* Season(int number) const;
    const std::map<std::string, SourceBundle>& Bundles() const { return _bundles; }
    const SourceBundle* Bundle(std::string_view name) const;

private:
    void AddPlaceholderArt(const std::filesystem::path& list,
                           std::vector<Dialogue::ContentProblem>& problems);

    std::vector<SeasonSettings> _seasons;
    std::map<std::string, SourceBundle> _bundles;
};

// The kind of the asset at `path` within its bundle folder: "builds/*.json" story builds (and
// "builds/*.story" scripts, read as the JSON form they compile to),
// "characters/*.json" characters, "markers/*.asset" markers, "achievements/*.json" achievement
// records, "*.png" sprites, "*.wav" and "*.ogg" audio clips, "*.txt" text. None for anything else.
std::optional<Content::AssetKind> KindOfPath(std::string_view path);

// The season of an episode bundle name: "episode 3" is season 1, "episode 3_s2" season 2. None
// for any other name.
std::optional<int> SeasonOfEpisodeBundle(std::string_view name);

Dialogue::ContentProblem PackError(std::string file, std::string message);

// The whole file, bytes as they are; none when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace Pack
