// A loaded content bundle: a zip archive of named assets (sprites, text assets, story builds,
// characters, markers, achievement records, audio clips, the dependency manifest) read from bytes.
// Assets are listed by lower-case path, in a stable order (sorted by that path), and found by
// path or by name; an asset's name is its file name without the extension, keeping its case, so
// a sprite is shown under the name it was authored with. The format is written by BundleWriter
// and described in docs/content-format.md.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Content {

// What an asset is. The numbers are written into bundles.
enum class AssetKind {
    Sprite = 0,              // a PNG image
    Text = 1,                // a text asset (descriptions, plain text)
    StoryBuild = 2,          // a story graph (JSON build file)
    CharacterInfo = 3,       // a story character (JSON)
    Markers = 4,             // a season's markers asset (JSON)
    Achievement = 5,         // a gallery achievement record (JSON)
    AudioClip = 6,           // music or a sound
    DependencyManifest = 7,  // "AssetBundleManifest" of the main manifest bundle
};

// The kind's name as written in a bundle's index ("sprite", "text", ...); none for an unknown one.
std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);

struct BundleAsset {
    std::string path;  // lower case, '/'-separated, unique within the bundle
    std::string name;  // the authored file name without extension, case kept
    AssetKind kind = AssetKind::Text;
    std::string bytes;
};

struct BundleReadResult;

class Bundle {
public:
    // Reads a bundle from the bytes of its archive. Never throws: a damaged or foreign archive
    // gives no bundle and an error text saying what was wrong.
    static BundleReadResult FromBytes(std::string_view bytes);

    const std::string& Name() const { return _name; }

    // The asset at `path` (compared in lower case) or, failing that, the first asset in listing
    // order whose file name ("Markers_s3.asset") or name ("Markers_s3") matches case-insensitively;
    // nullptr when there is none. With a
    // kind, only assets of that kind are considered (a poster and its description share a name).
    const BundleAsset* Find(std::string_view pathOrName) const;
    const BundleAsset* Find(std::string_view pathOrName, AssetKind kind) const;
    bool Contains(std::string_view pathOrName) const { return Find(pathOrName) != nullptr; }

    // Every asset path, in listing order.
    std::vector<std::string> AssetPaths() const;
    // Every asset, in listing order; of one kind.
    const std::vector<BundleAsset>& Assets() const { return _assets; }
    std::vector<const BundleAsset*> AssetsOfKind(AssetKind kind) const;

    // Drops the archive's asset bytes (keeping the listing), once what was needed was taken out.
    void ReleaseAssetBytes();

private:
    std::string _name;
    std::vector<BundleAsset> _assets;       // sorted by path
    std::map<std::string, size_t> _byPath;  // lower-case path -> index
    // lower-case file name, and name -> index, in listing order
    std::multimap<std::string, size_t> _byName;
};

struct BundleReadResult {
    std::optional<Bundle> bundle;
    std::string error;  // empty on success
};

// Lower-case ASCII copy; bundle paths and lookups compare this way.
std::string ToLowerAscii(std::string_view text);
// The asset name for a path: the last segment without its extension, case kept.
std::string AssetNameOfPath(std::string_view path);

// The archive entry holding the index of a bundle; no asset may have this path.
inline constexpr std::string_view kBundleIndexEntry = ".bundle-index.json";
// Largest asset, and largest bundle, a reader accepts: bigger archives are refused as damaged.
inline constexpr uint64_t kMaxAssetBytes = 256ull << 20;
inline constexpr uint64_t kMaxBundleBytes = 1ull << 30;

}  // namespace Content
