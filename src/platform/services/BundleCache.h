// The versioned download cache of content bundles, in the data directory ("bundles/"). An entry
// is the bytes of one bundle, keyed by the bundle's address and a 128-bit version (XXH3-128 of
// the version text its manifest carries), so an unchanged bundle is served without a download
// and a new version of it replaces the old one.
//
// Entries are written atomically and carry their own length and XXH3-64 checksum: a damaged
// entry (truncated, overwritten, foreign) is never served, it is dropped and the caller
// downloads the bundle again. A CRC-32, when the caller gives one, is checked as well. Main
// thread only; the cache holds no state beyond its folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// A 128-bit bundle version. Zero is "no version".
struct Hash128 {
    uint64_t high = 0;
    uint64_t low = 0;

    // XXH3-128 of a manifest's version text; zero for an empty text.
    static Hash128 Compute(std::string_view versionText);

    bool IsValid() const { return high != 0 || low != 0; }
    std::string ToString() const;  // 32 lower-case hexadecimal digits
    bool operator==(const Hash128&) const = default;
};

struct CacheRead {
    std::optional<std::string> bytes;  // the bundle, when a sound entry was cached
    std::string error;                 // why a cached entry was dropped; empty when none was
};

class BundleCache {
public:
    // A cache in `folder`; empty: "bundles" in the data directory (resolved at each call).
    explicit BundleCache(std::filesystem::path folder = {}) : _folder(std::move(folder)) {}

    // Whether an entry for `address` at `version` is present (not checked for damage).
    bool IsVersionCached(std::string_view address, const Hash128& version) const;

    // The cached bytes of `address` at `version`. An entry that fails its checksum, or the CRC-32
    // when `crc` is not 0, is deleted and reported in `error`; the caller downloads again.
    CacheRead Read(std::string_view address, const Hash128& version, uint32_t crc = 0) const;

    // Stores `bytes` as `address` at `version`, atomically, removing the address's other
    // versions. Returns an error text, empty on success (a failed write only costs a download).
    std::string Store(std::string_view address, const Hash128& version,
                      std::string_view bytes) const;

    // Removes every version of `address`.
    void Remove(std::string_view address) const;

    // Whether `bytes` has this CRC-32 (0 asks for no check).
    static bool CrcMatches(std::string_view bytes, uint32_t crc);

    // The entry file of `address` at `version` (for tests that damage entries).
    std::filesystem::path EntryPath(std::string_view address, const Hash128& version) const;

private:
    std::filesystem::path Folder() const;
    std::filesystem::path AddressFolder(std::string_view address) const;

    std::filesystem::path _folder;
};

}  // namespace Platform
