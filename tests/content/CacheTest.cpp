// The bundle cache on its own: entries by address and version, damage of every kind dropped
// instead of served, the CRC check, and one version kept per address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bundles/BundleManifest.h"
#include "platform/services/BundleCache.h"
#include "support/TestTempFolder.h"

namespace {

using Platform::BundleCache;
using Platform::Hash128;

// Each test gets its own temporary folder and an empty cache in it. No server is involved: the
// address serves purely as a key.
class CacheTest : public ::testing::Test {
protected:
    CacheTest() : cache(folder / "bundles") {}

    // Members are initialised in the order declared, and each of these three is built from the one
    // before it, so the order must stay as it is.
    TestTempFolder temp{"encore-cache"};
    std::filesystem::path folder = temp.path();
    BundleCache cache;
    const std::string address = "http://127.0.0.1:1/bundles/episode%201";
    const Hash128 v1 = Hash128::Compute("0123456789abcdef0123456789abcdef");
    const Hash128 v2 = Hash128::Compute("fedcba9876543210fedcba9876543210");
    // The explicit length of 19 keeps the text after the zero byte, where a plain literal would
    // stop after 4 characters. With the filler the bundle has 519 bytes.
    const std::string bytes = std::string("PK\x03\x04\0 bundle bytes ", 19) + std::string(500, 'x');
};

TEST_F(CacheTest, VersionsAreTheHashOfTheVersionTextAndEmptyTextHasNone) {
    EXPECT_EQ(Hash128::Compute("abc"), Hash128::Compute("abc"));
    EXPECT_NE(Hash128::Compute("abc"), Hash128::Compute("abd"));
    EXPECT_FALSE(Hash128::Compute("").IsValid());
    // 128 bits written as hexadecimal digits.
    EXPECT_EQ(v1.ToString().size(), 32u);
    // Store returns an error text, and an empty string on success.
    EXPECT_EQ(cache.Store(address, Hash128{}, bytes), "no version to store under");
}

TEST_F(CacheTest, AStoredBundleIsServedOnlyForItsAddressAndVersion) {
    EXPECT_FALSE(cache.Read(address, v1).bytes.has_value());
    ASSERT_EQ(cache.Store(address, v1, bytes), "");
    EXPECT_TRUE(cache.IsVersionCached(address, v1));
    EXPECT_EQ(cache.Read(address, v1).bytes, bytes);
    EXPECT_FALSE(cache.IsVersionCached(address, v2));
    // The longer address begins with the stored one, so a match by prefix would wrongly succeed
    // here.
    EXPECT_FALSE(cache.IsVersionCached(address + "_s2", v1));
    EXPECT_FALSE(cache.Read(address + "_s2", v1).bytes.has_value());

    // Storing the second version removes the first one of the same address.
    ASSERT_EQ(cache.Store(address, v2, "new"), "");
    EXPECT_FALSE(cache.IsVersionCached(address, v1)) << "an old version is never asked for again";
    EXPECT_EQ(cache.Read(address, v2).bytes, "new");

    cache.Remove(address);
    EXPECT_FALSE(cache.IsVersionCached(address, v2));
}

TEST_F(CacheTest, TheCrcIsCheckedOnlyWhenGiven) {
    ASSERT_EQ(cache.Store(address, v1, bytes), "");
    const uint32_t crc = Content::BundleManifest::Crc32(bytes);
    EXPECT_EQ(cache.Read(address, v1, crc).bytes, bytes);
    // A CRC of 0 counts as not given, the same as leaving the argument out.
    EXPECT_EQ(cache.Read(address, v1, 0).bytes, bytes);

    // The stored entry is intact; the CRC asked for differs by one bit, and that alone makes the
    // read drop it.
    const Platform::CacheRead wrong = cache.Read(address, v1, crc ^ 1);
    EXPECT_FALSE(wrong.bytes.has_value());
    EXPECT_EQ(wrong.error, "CRC does not match");
    EXPECT_FALSE(cache.IsVersionCached(address, v1)) << "a mismatching entry is dropped";
}

TEST_F(CacheTest, ADamagedEntryIsDroppedInsteadOfServed) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* error;
    };
    // The checks are told apart by their messages: an altered byte keeps the length and fails the
    // checksum, a changed length is reported as such, and content without the form of an entry is
    // rejected as foreign.
    const Case cases[] = {
        {"one byte changed", [](std::string& e) { e[e.size() / 2] ^= 0x20; },
         "entry checksum does not match"},
        {"cut short", [](std::string& e) { e.resize(e.size() - 7); },
         "entry is truncated or too long"},
        {"grown", [](std::string& e) { e += "tail"; }, "entry is truncated or too long"},
        {"emptied", [](std::string& e) { e.clear(); }, "not a cache entry"},
        {"foreign file", [](std::string& e) { e = std::string(64, 'z'); }, "not a cache entry"},
    };
    for (const Case& c : cases) {
        // The read in the previous case deleted the entry, so it is stored anew each time.
        ASSERT_EQ(cache.Store(address, v1, bytes), "");
        const std::filesystem::path entry = cache.EntryPath(address, v1);
        std::string content;
        {
            // The inner blocks close each stream, so the damaged content is on disk before the
            // cache reads it.
            std::ifstream in(entry, std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(content);
        {
            std::ofstream out(entry, std::ios::binary | std::ios::trunc);
            out << content;
        }
        const Platform::CacheRead read = cache.Read(address, v1);
        EXPECT_FALSE(read.bytes.has_value()) << c.what;
        EXPECT_EQ(read.error, c.error) << c.what;
        EXPECT_FALSE(std::filesystem::exists(entry)) << c.what;
    }
}

TEST_F(CacheTest, AddressesNeverReachThePathOfAnEntry) {
    const std::string hostile = "../../../../etc/passwd";
    ASSERT_EQ(cache.Store(hostile, v1, bytes), "");
    const std::filesystem::path entry = cache.EntryPath(hostile, v1);
    // The entry lies exactly two levels below the cache folder, although the address is full of
    // parent steps.
    EXPECT_EQ(entry.parent_path().parent_path(), folder / "bundles");
    EXPECT_EQ(cache.Read(hostile, v1).bytes, bytes);
}

}  // namespace
