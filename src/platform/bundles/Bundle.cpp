// Reading a bundle archive: the index entry first (bundle name, each asset's path, name and
// kind), then every asset it lists. Everything is checked, since bundles come over the network:
// sizes are bounded before anything is read, and libzip verifies each entry's CRC as it is read.
#include "platform/bundles/Bundle.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>

namespace Content {
namespace {

// Serves both directions of the name lookup. A new AssetKind needs a row here and a larger array
// size; without the row its name comes back empty and bundles that use it are refused.
constexpr std::array<std::pair<AssetKind, std::string_view>, 8> kKindNames{{
    {AssetKind::Sprite, "sprite"},
    {AssetKind::Text, "text"},
    {AssetKind::StoryBuild, "build"},
    {AssetKind::CharacterInfo, "character"},
    {AssetKind::Markers, "markers"},
    {AssetKind::Achievement, "achievement"},
    {AssetKind::AudioClip, "audio"},
    {AssetKind::DependencyManifest, "dependencies"},
}};

struct ArchiveCloser {
    // Closes the archive without writing anything back, and releases the source it was opened
    // from.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Opens `bytes` as a zip archive without copying them; they must outlive the archive.
Archive OpenArchive(std::string_view bytes, std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (source == nullptr) {
        error = std::string("cannot read the archive: ") + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (archive == nullptr) {
        error = std::string("not a bundle archive: ") + zip_error_strerror(&zipError);
        // A successful open hands the source to the archive; after a failed one it still belongs
        // to us and has to be freed here.
        zip_source_free(source);
    }
    zip_error_fini(&zipError);
    return Archive(archive);
}

// The whole entry `entryName`, or none with `error` set.
std::optional<std::string> ReadEntry(zip_t* archive, const std::string& entryName, uint64_t& budget,
                                     std::string& error) {
    zip_int64_t index = zip_name_locate(archive, entryName.c_str(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(archive, index, 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        error = "the archive has no entry \"" + entryName + "\"";
        return std::nullopt;
    }
    // Checked before the string is allocated, so a huge declared size costs no memory. The size is
    // the unpacked one, and budget is shared by all entries of a bundle: after an index of 1000
    // bytes and three assets of 256 MiB, 256 MiB less 1000 bytes remain, so a fourth asset of full
    // size is refused.
    if (stat.size > kMaxAssetBytes || stat.size > budget) {
        error =
            "entry \"" + entryName + "\" is too large (" + std::to_string(stat.size) + " bytes)";
        return std::nullopt;
    }
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, index, 0));
    if (file == nullptr) {
        error = "cannot open entry \"" + entryName + "\": " + zip_strerror(archive);
        return std::nullopt;
    }
    std::string bytes(stat.size, '\0');
    zip_int64_t read = bytes.empty() ? 0 : zip_fread(file.get(), bytes.data(), bytes.size());
    // One more read reaches the end, where libzip compares the CRC.
    char probe;
    // The probe has to return 0, the end of the entry. A positive result means more data than was
    // declared, a negative one a read error such as a CRC mismatch.
    if (read != static_cast<zip_int64_t>(bytes.size()) || zip_fread(file.get(), &probe, 1) != 0) {
        error = "entry \"" + entryName + "\" is damaged: " + zip_file_strerror(file.get());
        return std::nullopt;
    }
    // Cannot wrap below zero, since the size was compared with budget above.
    budget -= stat.size;
    return bytes;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return name;
        }
    }
    return {};
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
    for (const auto& [kind, n] : kKindNames) {
        if (n == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// Changes A to Z and leaves other bytes alone, so UTF-8 text survives and the result does not
// depend on the locale.
std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

// "posters/Season 3.png" gives "Season 3" and "a.tar.gz" gives "a.tar". A leading dot does not
// start an extension, so ".hidden" stays whole.
std::string AssetNameOfPath(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        file = file.substr(0, dot);
    }
    return std::string(file);
}

// Works through the index in its own order, then sorts the assets and builds the lookup tables.
// The bundle is put into the result as the last step, so an error at any entry returns no
// half-filled bundle.
BundleReadResult Bundle::FromBytes(std::string_view bytes) {
    BundleReadResult result;
    // Limits the archive as packed; the budget below limits what it unpacks to.
    if (bytes.size() > kMaxBundleBytes) {
        result.error = "the bundle is too large";
        return result;
    }
    Archive archive = OpenArchive(bytes, result.error);
    if (archive == nullptr) {
        return result;
    }
    uint64_t budget = kMaxBundleBytes;
    std::optional<std::string> indexText =
        ReadEntry(archive.get(), std::string(kBundleIndexEntry), budget, result.error);
    if (!indexText) {
        return result;
    }
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
    // fails the next check.
    nlohmann::json index = nlohmann::json::parse(*indexText, nullptr, false);
    if (!index.is_object() || !index.contains("name") || !index["name"].is_string() ||
        !index.contains("assets") || !index["assets"].is_array()) {
        result.error = "the bundle index is not an object with a name and a list of assets";
        return result;
    }
    Bundle bundle;
    bundle._name = index["name"].get<std::string>();
    for (const nlohmann::json& entry : index["assets"]) {
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() ||
            !entry.contains("name") || !entry["name"].is_string() || !entry.contains("kind") ||
            !entry["kind"].is_string()) {
            result.error = "a bundle index entry lacks its path, name or kind";
            return result;
        }
        BundleAsset asset;
        asset.path = entry["path"].get<std::string>();
        asset.name = entry["name"].get<std::string>();
        std::optional<AssetKind> kind = AssetKindFromName(entry["kind"].get<std::string>());
        // Find lowers its key before searching _byPath, so a path with capitals could not be found
        // there. It is refused rather than converted.
        if (!kind || asset.path != ToLowerAscii(asset.path) || bundle._byPath.count(asset.path)) {
            result.error = "bundle index entry \"" + asset.path +
                           "\" has an unknown kind, a path not in lower case, or a repeated path";
            return result;
        }
        asset.kind = *kind;
        std::optional<std::string> content =
            ReadEntry(archive.get(), asset.path, budget, result.error);
        if (!content) {
            return result;
        }
        asset.bytes = std::move(*content);
        // The 0 is a placeholder: the entry exists so that a repeated path is noticed, and the
        // real index is known after sorting.
        bundle._byPath.emplace(asset.path, 0);
        bundle._assets.push_back(std::move(asset));
    }
    // Paths are unique by now, so the order is the same however the index listed them.
    std::sort(bundle._assets.begin(), bundle._assets.end(),
              [](const BundleAsset& a, const BundleAsset& b) { return a.path < b.path; });
    // Must follow the sort, as both maps hold positions in _assets. Going in listing order matters
    // too: a multimap keeps equal keys in the order they were inserted.
    for (size_t i = 0; i < bundle._assets.size(); ++i) {
        bundle._byPath[bundle._assets[i].path] = i;
        const std::string& path = bundle._assets[i].path;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which takes the whole path.
        std::string fileName = path.substr(path.rfind('/') + 1);
        std::string name = ToLowerAscii(bundle._assets[i].name);
        bundle._byName.emplace(fileName, i);
        // A file without an extension often has equal name and file name; one entry is enough
        // then.
        if (name != fileName) {
            bundle._byName.emplace(name, i);
        }
    }
    result.bundle = std::move(bundle);
    return result;
}

// A path match wins over a name match. The result points into _assets, so it must not be used
// after the bundle is gone.
const BundleAsset* Bundle::Find(std::string_view pathOrName) const {
    std::string key = ToLowerAscii(pathOrName);
    if (auto found = _byPath.find(key); found != _byPath.end()) {
        return &_assets[found->second];
    }
    auto named = _byName.find(key);
    return named == _byName.end() ? nullptr : &_assets[named->second];
}

const BundleAsset* Bundle::Find(std::string_view pathOrName, AssetKind kind) const {
    std::string key = ToLowerAscii(pathOrName);
    // A path hit of another kind does not end the search; the names are still tried.
    if (auto found = _byPath.find(key);
        found != _byPath.end() && _assets[found->second].kind == kind) {
        return &_assets[found->second];
    }
    auto [first, last] = _byName.equal_range(key);
    // Several assets may share a name, so the range is walked until the kind fits.
    for (auto it = first; it != last; ++it) {
        if (_assets[it->second].kind == kind) {
            return &_assets[it->second];
        }
    }
    return nullptr;
}

std::vector<std::string> Bundle::AssetPaths() const {
    std::vector<std::string> paths;
    paths.reserve(_assets.size());
    for (const BundleAsset& asset : _assets) {
        paths.push_back(asset.path);
    }
    return paths;
}

std::vector<const BundleAsset*> Bundle::AssetsOfKind(AssetKind kind) const {
    std::vector<const BundleAsset*> found;
    for (const BundleAsset& asset : _assets) {
        if (asset.kind == kind) {
            found.push_back(&asset);
        }
    }
    return found;
}

void Bundle::ReleaseAssetBytes() {
    for (BundleAsset& asset : _assets) {
        // Swapping with an empty temporary gives the memory back, whereas clear() may keep the
        // capacity. Paths, names and kinds stay, so Find still works but returns assets with empty
        // bytes, including through pointers handed out earlier.
        std::string().swap(asset.bytes);
    }
}

}  // namespace Content
