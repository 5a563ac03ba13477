// Packing, reading the bundles and loading the builds, with every failure kept as a problem.
#include "qa/ContentUnderTest.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "artgen/Canvas.h"
#include "content/NewBundlesManager.h"
#include "pack/ContentFolder.h"
#include "pack/Packer.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "story/loading/BuildLoader.h"
#include "story/loading/CharacterInfoLoader.h"

namespace Qa {
namespace fs = std::filesystem;

namespace {

// `bundle` with every picture a single pixel. Play never reads pixels, and decoding the heroine's
// faces and bodies at every opening of the episode player took most of a run's time.
Content::Bundle WithTinyPictures(const std::string& name, Content::Bundle bundle) {
    const auto sprites = bundle.AssetsOfKind(Content::AssetKind::Sprite);
    // A bundle without pictures has nothing to shrink and is handed back without being rebuilt.
    if (sprites.empty()) {
        return bundle;
    }
    // Encoded once and shared by all later calls, since each picture gets the same bytes.
    static const std::string pixel = ArtGen::Canvas(1, 1).EncodePng();
    Content::BundleWriter writer(name);
    for (const Content::BundleAsset& asset : bundle.Assets()) {
        // The stored path is in lower case; the name keeps the authored case the game looks for.
        const std::size_t slash = asset.path.rfind('/');
        // Keeps the slash, so path "markers/start.asset" with name "Start" is added again as
        // "markers/Start.asset". An asset at the root gets an empty folder part.
        const std::string folder =
            slash == std::string::npos ? "" : asset.path.substr(0, slash + 1);
        const std::string extension = fs::path(asset.path).extension().string();
        const bool picture = asset.kind == Content::AssetKind::Sprite;
        writer.Add(folder + asset.name + extension, asset.kind,
                   picture ? pixel : std::string(asset.bytes.begin(), asset.bytes.end()));
    }
    // The new bundle is made by writing it out and reading it back. If that does not read, the
    // bundle passed in is used with its pictures at full size.
    Content::BundleReadResult read = Content::Bundle::FromBytes(writer.Write().bytes);
    return read.bundle ? std::move(*read.bundle) : bundle;
}

Dialogue::ContentProblem Problem(std::string file, std::string message) {
    return {Dialogue::ContentProblem::Severity::Error, std::move(file), "", std::move(message)};
}

}  // namespace

ContentUnderTest::ContentUnderTest() = default;

ContentUnderTest::~ContentUnderTest() {
    // Set only when Load packed into a temporary folder of its own, so an already packed folder
    // given by the caller is left in place. The error is swallowed because a destructor must not
    // throw.
    if (!_packedFolder.empty()) {
        std::error_code ignored;
        fs::remove_all(_packedFolder, ignored);
    }
}

bool ContentUnderTest::Ok() const {
    // Warnings do not count, so content with nothing but warnings is still accepted.
    return std::none_of(_problems.begin(), _problems.end(),
                        [](const Dialogue::ContentProblem& p) { return p.IsError(); });
}

bool ContentUnderTest::Load(const fs::path& folder) {
    std::error_code error;
    // The main manifest bundle marks a folder as already packed, and it is then read directly. Any
    // other folder is taken as authored content and packed first.
    if (fs::is_regular_file(folder / Content::kMainManifestBundle, error)) {
        return ReadPacked(folder);
    }
    std::string pattern = (fs::temp_directory_path() / "encore-qa-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and `pattern`
    // holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        _problems.push_back(Problem(pattern, "cannot make a folder to pack into"));
        return false;
    }
    // Stored before packing starts, so the destructor removes the folder even when the pack fails
    // halfway.
    _packedFolder = pattern;
    Pack::PackResult packed = Pack::PackContent(folder, _packedFolder);
    for (const Dialogue::ContentProblem& problem : packed.problems) {
        if (problem.IsError()) {
            _problems.push_back(problem);
        }
    }
    if (!Ok()) {
        return false;
    }
    // Has to come before ReadPacked, which loads the builds and looks up their scripts in
    // `_authored`.
    ReadAuthoredPlaces(folder);
    return ReadPacked(_packedFolder);
}

void ContentUnderTest::ReadAuthoredPlaces(const fs::path& authored) {
    std::vector<Dialogue::ContentProblem> ignored;  // the pack has reported them
    Pack::ContentFolder source = Pack::ContentFolder::Read(authored, ignored);
    for (const auto& [name, bundle] : source.Bundles()) {
        for (const Pack::SourceAsset& asset : bundle.assets) {
            if (!asset.authoredPath.empty()) {
                // The path is put in lower case because packed asset paths are; LoadBuilds looks
                // them up in that form. The bundle name keeps its case on both sides.
                _authored[name + "/" + Content::ToLowerAscii(asset.path)] = {
                    name + "/" + asset.authoredPath, asset.nodeLines};
            }
        }
    }
}

bool ContentUnderTest::ReadPacked(const fs::path& packed) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(packed, error)) {
        const std::string name = entry.path().filename().string();
        // Skips what is not a content bundle: the dot files, such as the packer's ".node-ids", the
        // manifests beside the bundles, and the main manifest bundle.
        if (name.starts_with(".") || name.ends_with(Content::kManifestSuffix) ||
            name == Content::kMainManifestBundle) {
            continue;
        }
        std::optional<std::string> bytes = Pack::ReadFile(entry.path());
        // A file that cannot be read gives an empty result with no bundle, so the test below
        // handles it together with bytes that do not parse.
        Content::BundleReadResult read =
            bytes ? Content::Bundle::FromBytes(*bytes) : Content::BundleReadResult{};
        if (!read.bundle) {
            _problems.push_back(Problem(name, "does not read: " + read.error));
            // Going on with the next file lets one run report all the bundles that fail.
            continue;
        }
        _bundles[name] =
            std::make_shared<Content::Bundle>(WithTinyPictures(name, std::move(*read.bundle)));
    }
    if (error) {
        _problems.push_back(Problem(packed.string(), "cannot be listed: " + error.message()));
    }
    // Runs even after a bundle failed, so problems in the builds that could be read show up in the
    // same run.
    LoadBuilds();
    return Ok();
}

void ContentUnderTest::LoadBuilds() {
    // Filled from all bundles before any build is loaded, since a build is given the whole set and
    // its characters may sit in a bundle visited later.
    Dialogue::CharacterSet characters;
    for (const auto& [name, bundle] : _bundles) {
        for (const Content::BundleAsset* asset :
             bundle->AssetsOfKind(Content::AssetKind::CharacterInfo)) {
            auto loaded =
                Dialogue::CharacterInfoLoader::Load(asset->bytes, name + "/" + asset->path);
            if (loaded.asset) {
                // The key is the asset name without its bundle, so when two bundles hold a
                // character of the same name, the one visited last is kept.
                characters[asset->name] =
                    std::make_shared<const Dialogue::CharacterInfo>(*loaded.asset);
            }
        }
        for (const Content::BundleAsset* asset :
             bundle->AssetsOfKind(Content::AssetKind::Achievement)) {
            // A record that does not parse becomes a discarded value, fails the object test and is
            // passed over.
            const nlohmann::json record = nlohmann::json::parse(asset->bytes, nullptr, false);
            if (record.is_object() && record.contains("achievmentId") &&
                record["achievmentId"].is_string()) {
                _galleryIds[record["achievmentId"].get<std::string>()] = name + "/" + asset->path;
            }
        }
    }
    for (const auto& [name, bundle] : _bundles) {
        std::optional<int> season = Pack::SeasonOfEpisodeBundle(name);
        // Builds in bundles that are not named as episodes are not loaded for testing.
        if (!season) {
            continue;
        }
        // Takes the digits after "episode ", which is 8 characters long: "episode 12_s2" has its
        // underscore at 10, so two characters are taken and the episode is 12.
        const int episode = std::stoi(name.substr(8, name.find('_') - 8));
        for (const Content::BundleAsset* asset :
             bundle->AssetsOfKind(Content::AssetKind::StoryBuild)) {
            // The packed path is in lower case; the authored one keeps the build's name.
            BuildUnderTest build{
                name, *season, episode, asset->name, name + "/builds/" + asset->name + ".json",
                {},   nullptr};
            // Found only for builds compiled from a script. Those get the script as their place,
            // along with the line of each node; the others keep the JSON name set above and have
            // no lines.
            if (auto authored = _authored.find(name + "/" + asset->path);
                authored != _authored.end()) {
                build.file = authored->second.first;
                build.nodeLines = authored->second.second;
            }
            Dialogue::BuildLoadResult loaded =
                Dialogue::BuildLoader::Load(asset->bytes, build.file, asset->name, characters);
            if (!loaded.graph) {
                // The loader's problems are copied only for a build that gave no graph, and that
                // build is left out of the list.
                _problems.insert(_problems.end(), loaded.problems.begin(), loaded.problems.end());
                continue;
            }
            build.graph = std::move(loaded.graph);
            _builds.push_back(std::move(build));
        }
    }
    // Season and episode are compared as numbers, so episode 10 comes after episode 2, which the
    // order of bundle names would not give.
    std::sort(_builds.begin(), _builds.end(), [](const BuildUnderTest& a, const BuildUnderTest& b) {
        return std::tie(a.season, a.episode, a.build) < std::tie(b.season, b.episode, b.build);
    });
}

const BuildUnderTest* ContentUnderTest::FindBuild(const std::string& episodeBundle,
                                                  const std::string& build) const {
    for (const BuildUnderTest& candidate : _builds) {
        if (candidate.episodeBundle == episodeBundle && candidate.build == build) {
            // Points into `_builds`, so it is valid only as long as that list is not changed.
            return &candidate;
        }
    }
    return nullptr;
}

std::vector<std::pair<int, int>> ContentUnderTest::SeasonStarts() const {
    std::map<int, int> first;
    for (const BuildUnderTest& build : _builds) {
        // The first build seen of a season sets its episode, and the next line lowers it when a
        // smaller one turns up. Builds of episodes 2 and 3 in season 1 give the pair (1, 2), and
        // the map returns the pairs in season order.
        auto [it, fresh] = first.emplace(build.season, build.episode);
        it->second = std::min(it->second, build.episode);
    }
    return {first.begin(), first.end()};
}

std::string ContentUnderTest::PlaceOf(const BuildUnderTest& build,
                                      const std::string& nodeId) const {
    auto line = build.nodeLines.find(nodeId);
    return line == build.nodeLines.end() ? build.file
                                         : build.file + ":" + std::to_string(line->second);
}

}  // namespace Qa
