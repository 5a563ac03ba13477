// Manifest texts and the dependency manifest. The text layout keeps the hash on the sixth line,
// where the game reads the version from.
#include "platform/bundles/BundleManifest.h"

#include <xxhash.h>
#include <zlib.h>

#include <fmt/format.h>
#include <deque>
#include <nlohmann/json.hpp>
#include <set>

namespace Content {
namespace {

// Returns a view into `text`, so the result lives no longer than the characters behind it. Text of
// nothing but blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

}  // namespace

void AssetBundleManifest::SetDependencies(const std::string& bundle,
                                          std::vector<std::string> dependencies) {
    // Replaces an earlier list for the same bundle, so when FromJson meets a name twice the later
    // entry counts.
    _dependencies[bundle] = std::move(dependencies);
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [name, dependencies] : _dependencies) {
        names.push_back(name);
    }
    return names;
}

// An unknown bundle and one without dependencies both give an empty list.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    auto found = _dependencies.find(bundle);
    return found == _dependencies.end() ? std::vector<std::string>{} : found->second;
}

// Goes breadth first, nearest dependencies before their own: if A needs B and C, and B needs D,
// the result for A is B, C, D.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> all;
    // Starting with the bundle itself keeps it out of its own result, and a cycle such as D
    // needing A comes to an end.
    std::set<std::string, std::less<>> seen{std::string(bundle)};
    std::deque<std::string> pending{std::string(bundle)};
    while (!pending.empty()) {
        std::string next = std::move(pending.front());
        pending.pop_front();
        for (const std::string& dependency : GetDirectDependencies(next)) {
            if (seen.insert(dependency).second) {
                all.push_back(dependency);
                pending.push_back(dependency);
            }
        }
    }
    return all;
}

std::string AssetBundleManifest::ToJson() const {
    // The ordered variant writes keys as they were added, so "name" stays ahead of "dependencies"
    // in the text.
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (const auto& [name, dependencies] : _dependencies) {
        bundles.push_back({{"name", name}, {"dependencies", dependencies}});
    }
    nlohmann::ordered_json root;
    root["bundles"] = std::move(bundles);
    return root.dump(1) + "\n";
}

std::optional<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text,
                                                                 std::string& error) {
    // Malformed text gives a discarded value instead of an exception and is caught by the object
    // check.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_array()) {
        error = "the dependency manifest is not an object with a list of bundles";
        return std::nullopt;
    }
    AssetBundleManifest manifest;
    for (const nlohmann::json& entry : root["bundles"]) {
        bool valid = entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
                     entry.contains("dependencies") && entry["dependencies"].is_array();
        std::vector<std::string> dependencies;
        // A malformed entry loops over a null value, which has no elements, and goes straight to
        // the error below. Once `valid` is false it stays so, and one bad entry refuses the whole
        // manifest.
        for (const nlohmann::json& dependency : valid ? entry["dependencies"] : nlohmann::json()) {
            valid = valid && dependency.is_string();
            if (valid) {
                dependencies.push_back(dependency.get<std::string>());
            }
        }
        if (!valid) {
            error = "a dependency manifest entry lacks its name or has a bad dependency list";
            return std::nullopt;
        }
        manifest.SetDependencies(entry["name"].get<std::string>(), std::move(dependencies));
    }
    return manifest;
}

// Fills in the checksum and the hash; assets, dependencies and bundles are left for the caller to
// set.
BundleManifest BundleManifest::ForBundle(std::string_view bundleBytes) {
    BundleManifest manifest;
    manifest.crc = Crc32(bundleBytes);
    manifest.hash = ContentHash(bundleBytes);
    return manifest;
}

std::string BundleManifest::ToText() const {
    // VersionText skips exactly five lines to reach "Hash:", so a line added or removed above it
    // would make that method read the wrong one.
    std::string text = fmt::format(
        "ManifestFileVersion: 0\n"
        "CRC: {}\n"
        "Hashes:\n"
        "  AssetFileHash:\n"
        "    serializedVersion: 2\n"
        "    Hash: {}\n"
        "HashAppended: 0\n",
        crc, hash);
    if (bundles) {
        text += "AssetBundleManifest:\n  AssetBundleInfos:\n";
        std::vector<std::string> names = bundles->GetAllAssetBundles();
        for (size_t i = 0; i < names.size(); ++i) {
            text += fmt::format("    Info_{}:\n      Name: {}\n      Dependencies:", i, names[i]);
            std::vector<std::string> direct = bundles->GetDirectDependencies(names[i]);
            // Finishes the "Dependencies:" line begun above. The braces are appended as plain
            // text, not passed through fmt, so they appear as written.
            text += direct.empty() ? " {}\n" : "\n";
            for (size_t d = 0; d < direct.size(); ++d) {
                text += fmt::format("        Dependency_{}: {}\n", d, direct[d]);
            }
        }
    }
    text += assets.empty() ? "Assets: []\n" : "Assets:\n";
    for (const std::string& asset : assets) {
        text += "- " + asset + "\n";
    }
    text += dependencies.empty() ? "Dependencies: []\n" : "Dependencies:\n";
    for (const std::string& dependency : dependencies) {
        text += "- " + dependency + "\n";
    }
    return text;
}

// Finds the version by position, not by key: from a sixth line "    Hash: 0123abcd" it returns
// "0123abcd". Text with fewer than five line feeds, or a sixth line without a colon, gives an
// empty string.
std::string BundleManifest::VersionText(std::string_view manifestText) {
    size_t start = 0;
    for (int line = 0; line < 5; ++line) {
        size_t feed = manifestText.find('\n', start);
        if (feed == std::string_view::npos) {
            return {};
        }
        start = feed + 1;
    }
    std::string_view line = manifestText.substr(start);
    // If no line feed follows, find gives npos and the rest of the text is taken, so the line may
    // also be the last.
    line = line.substr(0, line.find('\n'));
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    std::string_view value = line.substr(colon + 1);
    // The value ends at a second colon, if there is one: "Hash: ab:cd" gives "ab". Trim then drops
    // the blanks and the carriage return of a CRLF file.
    value = value.substr(0, value.find(':'));
    return std::string(Trim(value));
}

// A loose test: the word may stand anywhere, and nothing else of the layout is checked.
bool BundleManifest::IsManifestText(std::string_view text) {
    return text.find("ManifestFileVersion") != std::string_view::npos;
}

std::string BundleManifest::ContentHash(std::string_view bytes) {
    XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    // Each half is padded to 16 digits, so the text is 32 lower-case hex digits long, high half
    // first, even when a half starts with zeros.
    return fmt::format("{:016x}{:016x}", hash.high64, hash.low64);
}

uint32_t BundleManifest::Crc32(std::string_view bytes) {
    // Asks zlib for its starting value, 0, which is also the result for empty input.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length: feed large inputs in pieces.
    constexpr size_t kPiece = 1u << 30;
    for (size_t offset = 0; offset < bytes.size(); offset += kPiece) {
        size_t size = std::min(kPiece, bytes.size() - offset);
        // The running value is passed back in, so the pieces give the same CRC as a single pass:
        // 2.5 GiB is fed as 1, 1 and 0.5 GiB.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + offset),
                    static_cast<uInt>(size));
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace Content
