// Packing: check, then write every bundle and manifest, then the main manifest bundle "Android"
// holding the dependency listing of all bundles.
#include "pack/Packer.h"

#include "pack/ContentChecker.h"
#include "pack/ContentFolder.h"
#include "pack/NodeIdRecord.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/services/AtomicFile.h"

namespace Pack {
namespace fs = std::filesystem;
namespace {

// Writes `bytes` to `path` unless it already holds them; false (with a problem) on failure.
bool WriteIfChanged(const fs::path& path, const std::string& bytes, PackResult& result) {
    std::optional<std::vector<std::uint8_t>> current = Platform::AtomicFile::ReadAll(path);
    // The sizes must be compared first: std::equal is given no end for `bytes` and would read past
    // it if the file on disk were longer. The cast makes both sides unsigned, since a plain char
    // of 0xFF may otherwise compare as -1 against 255.
    if (current && current->size() == bytes.size() &&
        std::equal(current->begin(), current->end(), bytes.begin(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); })) {
        return true;
    }
    auto data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Platform::FileStatus status = Platform::AtomicFile::Replace(path, {data, bytes.size()});
    if (!status.ok) {
        result.problems.push_back(PackError(path.string(), "cannot be written: " + status.error));
        return false;
    }
    // Counted only once the replacement succeeded; a file that already held these bytes returned
    // above and is not counted.
    ++result.filesWritten;
    return true;
}

// Writes one bundle and its manifest.
bool WriteBundle(const Content::BundleWriter& writer, const std::vector<std::string>& dependencies,
                 const std::optional<Content::AssetBundleManifest>& listing, const fs::path& output,
                 PackResult& result) {
    Content::BundleWriteResult written = writer.Write();
    if (!written.error.empty()) {
        result.problems.push_back(PackError(writer.Name(), written.error));
        return false;
    }
    Content::BundleManifest manifest = Content::BundleManifest::ForBundle(written.bytes);
    // Reading the fresh bytes back shows that the bundle opens before anything reaches the disk,
    // and gives the asset paths as a reader will see them for the manifest.
    Content::BundleReadResult read = Content::Bundle::FromBytes(written.bytes);
    if (!read.bundle) {
        result.problems.push_back(PackError(writer.Name(), "does not read back: " + read.error));
        return false;
    }
    manifest.assets = read.bundle->AssetPaths();
    manifest.dependencies = dependencies;
    manifest.bundles = listing;
    result.bundles.push_back(writer.Name());
    // The bundle goes first, and its manifest is not written when that fails.
    return WriteIfChanged(output / writer.Name(), written.bytes, result) &&
           WriteIfChanged(output / (writer.Name() + std::string(Content::kManifestSuffix)),
                          manifest.ToText(), result);
}

// Problems the checks found in a build compiled from a story script name the script, at the
// node's line, rather than the JSON form the writer never saw.
void PointAtScriptLines(const ContentFolder& folder,
                        std::vector<Dialogue::ContentProblem>& problems) {
    // The keys have the form "bundle/asset path", the same form as the file names in the checks'
    // problems. The pointers lead into `folder`, which must stay unchanged while they are used.
    std::map<std::string, const SourceAsset*> compiled;
    for (const auto& [name, bundle] : folder.Bundles()) {
        for (const SourceAsset& asset : bundle.assets) {
            if (!asset.authoredPath.empty()) {
                compiled[name + "/" + asset.path] = &asset;
            }
        }
    }
    for (Dialogue::ContentProblem& problem : problems) {
        auto found = compiled.find(problem.file);
        if (found == compiled.end()) {
            continue;
        }
        const SourceAsset& asset = *found->second;
        // Cuts the asset path off the end and keeps the bundle part. For "episode
        // 2/builds/Start.json" the last 17 characters go, "episode 2/" stays, and the script's
        // path is appended to it.
        problem.file =
            problem.file.substr(0, problem.file.size() - asset.path.size()) + asset.authoredPath;
        if (auto line = asset.nodeLines.find(problem.nodeId); line != asset.nodeLines.end()) {
            problem.file += ":" + std::to_string(line->second) + ":1";
        }
    }
}

}  // namespace

bool PackResult::ok() const {
    for (const Dialogue::ContentProblem& problem : problems) {
        if (problem.IsError()) {
            return false;
        }
    }
    return true;
}

PackResult PackContent(const fs::path& source, const fs::path& output, PackMode mode) {
    PackResult result;
    ContentFolder folder = ContentFolder::Read(source, result.problems);
    // A content bundle of this name would be written to the same file as the main manifest bundle
    // made at the end.
    if (folder.Bundle(Content::kMainManifestBundle) != nullptr) {
        result.problems.push_back(PackError("bundles/" + std::string(Content::kMainManifestBundle),
                                            "this bundle name is kept for the main manifest"));
    }
    CheckResult checked = CheckContent(folder);
    // Must run while the checks' problems are still apart and before they are copied into the
    // result, since it changes them in place.
    PointAtScriptLines(folder, checked.problems);
    result.problems.insert(result.problems.end(), checked.problems.begin(), checked.problems.end());
    const NodeIdRecord ids = NodeIdRecord::Of(folder);
    if (!output.empty()) {
        // The earlier record has to be read here, before the end of a successful pack replaces it
        // with the new ids.
        std::vector<Dialogue::ContentProblem> dropped = ids.Dropped(NodeIdRecord::Read(output));
        result.problems.insert(result.problems.end(), dropped.begin(), dropped.end());
    }
    // Both modes come this far, so a check reports the same content problems as a pack. Nothing
    // has been written up to this point.
    if (!result.ok() || mode == PackMode::CheckOnly) {
        return result;
    }
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(output, error);
    if (error) {
        result.problems.push_back(
            PackError(output.string(), "cannot be created: " + error.message()));
        return result;
    }
    Content::AssetBundleManifest listing;
    for (const auto& [name, bundle] : folder.Bundles()) {
        Content::BundleWriter writer(name);
        for (const SourceAsset& asset : bundle.assets) {
            // A refused asset does not end the loop, so the remaining assets of the bundle are
            // still tried and their problems reported together before the test below stops the
            // pack.
            if (std::string problem = writer.Add(asset.path, asset.kind, asset.bytes);
                !problem.empty()) {
                result.problems.push_back(PackError(name + "/" + asset.path, problem));
            }
        }
        // Indexing gives an empty list for a bundle the checks recorded no dependencies for.
        std::vector<std::string> dependencies = checked.dependencies[name];
        listing.SetDependencies(name, dependencies);
        if (!result.ok() || !WriteBundle(writer, dependencies, std::nullopt, output, result)) {
            return result;
        }
    }
    Content::BundleWriter main{std::string(Content::kMainManifestBundle)};
    main.Add(Content::kDependencyManifestAsset, Content::AssetKind::DependencyManifest,
             listing.ToJson());
    // The ids are recorded last, and only after the main bundle was written. A pack that fails
    // earlier keeps the old record, so the next one still compares against the last complete pack.
    if (WriteBundle(main, {}, listing, output, result)) {
        WriteIfChanged(output / NodeIdRecord::kFileName, ids.ToText(), result);
    }
    return result;
}

}  // namespace Pack
