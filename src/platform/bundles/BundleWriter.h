// Writes a bundle archive that Bundle::FromBytes reads back. The output depends only on the
// bundle's name and its assets: entries go in path order with a fixed timestamp and fixed
// compression, so packing unchanged content again gives the same bytes, the same content hash
// and the same version, and caches stay valid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/Bundle.h"

namespace Content {

struct BundleWriteResult {
    std::string bytes;  // the archive; empty on failure
    std::string error;  // empty on success
};

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : _name(std::move(bundleName)) {}

    // Adds an asset under its authored path ("Posters/S1/Episode 1.png"): listed by the path in
    // lower case, named by the file name without extension with its case kept. Returns an
    // error text, empty when added: a path that is empty, absolute, has empty, "." or ".."
    // segments, backslashes or control characters, or repeats another path in lower case.
    std::string Add(std::string_view authoredPath, AssetKind kind, std::string bytes);

    const std::string& Name() const { return _name; }
    size_t AssetCount() const { return _assets.size(); }

    // The archive bytes.
    BundleWriteResult Write() const;

    // The timestamp every entry carries (2020-01-01 00:00 UTC).
    static constexpr long long kEntryTime = 1577836800;

private:
    std::string _name;
    std::vector<BundleAsset> _assets;
};

// Why `path` cannot name an asset, or empty when it can.
std::string CheckAssetPath(std::string_view path);

}  // namespace Content
