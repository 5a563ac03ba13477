// The text manifest beside every bundle ("<name>.manifest"), and the dependency manifest the main
// manifest bundle "Android" carries as its asset "AssetBundleManifest".
//
// A manifest's sixth line is "    Hash: " and the bundle's content hash (XXH3-128 of the bundle's
// bytes, 32 hexadecimal digits). The game takes the text after that line's first colon as the
// bundle's version text, so an unchanged bundle keeps its version and stays cached. Every
// manifest starts with "ManifestFileVersion"; the main manifest also lists every bundle with its
// direct dependencies.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Content {

// Which bundles each bundle needs loaded beside it.
class AssetBundleManifest {
public:
    // Records the direct dependencies of `bundle` (replacing earlier ones), in the order given.
    void SetDependencies(const std::string& bundle, std::vector<std::string> dependencies);

    // Every bundle named, in name order.
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Direct dependencies first in their order, then theirs, breadth first; each name once, never
    // `bundle` itself, and safe against cycles. Empty for an unknown bundle.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

    // The asset's JSON text: {"bundles":[{"name":...,"dependencies":[...]}, ...]} in name order.
    std::string ToJson() const;
    // Reads ToJson's text; none (with `error` set) for anything else.
    static std::optional<AssetBundleManifest> FromJson(std::string_view text, std::string& error);

    bool operator==(const AssetBundleManifest&) const = default;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> _dependencies;
};

struct BundleManifest {
    uint32_t crc = 0;                       // CRC-32 of the bundle's bytes
    std::string hash;                       // content hash of the bundle's bytes
    std::vector<std::string> assets;        // asset paths, in listing order
    std::vector<std::string> dependencies;  // direct dependencies
    // Only in the main manifest: every bundle with its dependencies.
    std::optional<AssetBundleManifest> bundles;

    // The manifest of a bundle with these bytes (CRC and hash filled in).
    static BundleManifest ForBundle(std::string_view bundleBytes);

    std::string ToText() const;

    // The version text of a manifest: on the sixth line, the text after the first colon up to a
    // second colon if any, trimmed of white space. Empty when the text has no sixth line or the
    // line no colon.
    static std::string VersionText(std::string_view manifestText);
    // True for a manifest text (it names its format version).
    static bool IsManifestText(std::string_view text);

    static std::string ContentHash(std::string_view bytes);  // XXH3-128, 32 hex digits
    static uint32_t Crc32(std::string_view bytes);
};

// The main manifest bundle's name, and the name of its dependency manifest asset.
inline constexpr std::string_view kMainManifestBundle = "Android";
inline constexpr std::string_view kDependencyManifestAsset = "AssetBundleManifest";
// A manifest's file name is its bundle's name followed by this.
inline constexpr std::string_view kManifestSuffix = ".manifest";

}  // namespace Content
