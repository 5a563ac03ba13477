// Entry layout: the 8-byte tag "ENCBNDL1", the payload length and the payload's XXH3-64 (both
// 64-bit little endian), then the payload. Entries live in one folder per address, named by the
// XXH3-128 of the address (so no address text ever reaches a path), one file per version.
#include "platform/services/BundleCache.h"

#include <xxhash.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "platform/services/AtomicFile.h"
#include "platform/services/DataDirectory.h"

namespace Platform {

namespace {

constexpr std::string_view kEntryTag = "ENCBNDL1";
// Tag at offset 0, payload length at 8, checksum at 16, payload from 24. Read uses these offsets
// directly, so a change here must be made there too.
constexpr size_t kHeaderBytes = 8 + 8 + 8;

void PutU64(std::string& out, uint64_t value) {
    // Lowest byte first, whatever the machine's own order: 0x0102 is stored as 02 01 and six zero
    // bytes.
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

uint64_t GetU64(const uint8_t* in) {
    uint64_t value = 0;
    // Starts at the highest byte and shifts down to the first, undoing PutU64. The caller must
    // supply eight readable bytes.
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

std::string Hex(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the last digit backwards over a string of zeros, so the width stays 16: 0x2a
    // gives fourteen zeros and "2a". Without the padding, two different high and low pairs could
    // join into the same name.
    for (int i = 15; i >= 0; --i, value >>= 4) {
        text[size_t(i)] = kDigits[value & 0xF];
    }
    return text;
}

}  // namespace

Hash128 Hash128::Compute(std::string_view versionText) {
    // The hash of empty input is not zero, so the "no version" value has to be returned
    // explicitly.
    if (versionText.empty()) {
        return {};
    }
    const XXH128_hash_t hash = XXH3_128bits(versionText.data(), versionText.size());
    return {hash.high64, hash.low64};
}

std::string Hash128::ToString() const {
    return Hex(high) + Hex(low);
}

std::filesystem::path BundleCache::Folder() const {
    return _folder.empty() ? DataDirectory::Root() / "bundles" : _folder;
}

std::filesystem::path BundleCache::AddressFolder(std::string_view address) const {
    return Folder() / Hash128::Compute(address).ToString();
}

std::filesystem::path BundleCache::EntryPath(std::string_view address,
                                             const Hash128& version) const {
    return AddressFolder(address) / version.ToString();
}

bool BundleCache::IsVersionCached(std::string_view address, const Hash128& version) const {
    std::error_code ec;
    // The zero version is refused before the disk is touched, and a file system error counts as
    // not cached.
    return version.IsValid() && std::filesystem::is_regular_file(EntryPath(address, version), ec);
}

bool BundleCache::CrcMatches(std::string_view bytes, uint32_t crc) {
    if (crc == 0) {
        return true;
    }
    // This call yields zlib's starting value. Empty input leaves it at 0, which cannot match the
    // non-zero CRC expected here.
    uLong actual = crc32(0L, Z_NULL, 0);
    // zlib takes 32-bit lengths: feed large payloads in pieces.
    for (size_t done = 0; done < bytes.size();) {
        // Each piece is at most 1 GiB: 2.5 GiB goes in as 1, 1 and 0.5. The running value is
        // passed back in, so the result equals that of a single pass.
        const size_t piece = std::min<size_t>(bytes.size() - done, 1u << 30);
        actual = crc32(actual, reinterpret_cast<const Bytef*>(bytes.data() + done), uInt(piece));
        done += piece;
    }
    return static_cast<uint32_t>(actual) == crc;
}

CacheRead BundleCache::Read(std::string_view address, const Hash128& version, uint32_t crc) const {
    CacheRead result;
    if (!IsVersionCached(address, version)) {
        // A plain miss has neither bytes nor an error, which lets the caller tell it from an entry
        // that was dropped.
        return result;
    }
    const std::filesystem::path entry = EntryPath(address, version);
    std::string error;
    auto file = AtomicFile::ReadAll(entry, &error);
    // The order of these checks matters: the size test comes first so that the tag, length and
    // checksum are read inside the buffer.
    if (!file) {
        result.error = "cannot read " + entry.string() + ": " + error;
    } else if (file->size() < kHeaderBytes ||
               std::memcmp(file->data(), kEntryTag.data(), kEntryTag.size()) != 0) {
        result.error = "not a cache entry";
    } else if (GetU64(file->data() + 8) != file->size() - kHeaderBytes) {
        // The stored length must account for the rest of the file exactly: a 124-byte entry has to
        // say 100.
        result.error = "entry is truncated or too long";
    } else if (XXH3_64bits(file->data() + kHeaderBytes, file->size() - kHeaderBytes) !=
               GetU64(file->data() + 16)) {
        result.error = "entry checksum does not match";
    } else {
        std::string bytes(reinterpret_cast<const char*>(file->data() + kHeaderBytes),
                          file->size() - kHeaderBytes);
        // The checksum shows that the file still holds what was stored; the CRC compares that
        // content with what the caller expects.
        if (CrcMatches(bytes, crc)) {
            result.bytes = std::move(bytes);
            return result;
        }
        result.error = "CRC does not match";
    }
    std::error_code ignored;
    // Each failed check ends here, including a file that could not be read. With the entry gone,
    // IsVersionCached answers false and the bundle can be stored afresh. If the removal fails, the
    // next Read repeats the checks.
    std::filesystem::remove(entry, ignored);
    return result;
}

std::string BundleCache::Store(std::string_view address, const Hash128& version,
                               std::string_view bytes) const {
    // IsVersionCached rejects the zero version, so an entry stored under it could not be read
    // back.
    if (!version.IsValid()) {
        return "no version to store under";
    }
    const std::filesystem::path folder = AddressFolder(address);
    std::error_code ec;
    // AtomicFile::Replace needs an existing folder. One that is already there is not an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return "cannot create " + folder.string() + ": " + ec.message();
    }
    std::string entry;
    // The entry is assembled whole in memory because Replace takes a single span, so storing needs
    // room for a second copy of the bundle.
    entry.reserve(kHeaderBytes + bytes.size());
    entry.append(kEntryTag);
    PutU64(entry, bytes.size());
    PutU64(entry, XXH3_64bits(bytes.data(), bytes.size()));
    entry.append(bytes);
    const std::filesystem::path target = folder / version.ToString();
    FileStatus written = AtomicFile::Replace(
        target, std::span(reinterpret_cast<const uint8_t*>(entry.data()), entry.size()));
    // Returning before the sweep below keeps the older versions when the new one could not be
    // written.
    if (!written.ok) {
        return written.error;
    }
    // Older versions of the bundle will never be asked for again.
    for (const auto& other : std::filesystem::directory_iterator(folder, ec)) {
        // Everything but the new entry goes, including temporary files that an interrupted write
        // left in this folder. A failed removal does not change the result, since the new version
        // is already in place.
        if (other.path().filename() != target.filename()) {
            std::filesystem::remove(other.path(), ec);
        }
    }
    return {};
}

void BundleCache::Remove(std::string_view address) const {
    std::error_code ignored;
    // An address with nothing cached has no folder, and removing it then does nothing.
    std::filesystem::remove_all(AddressFolder(address), ignored);
}

}  // namespace Platform
