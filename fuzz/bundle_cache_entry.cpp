// Feeds arbitrary bytes as a cached bundle entry (a file of the bundle cache, which anything on
// the device may have changed) to the cache's reader. A sound entry gives its bundle, and storing
// that bundle again writes the very same file; anything else is refused with a reason and
// dropped, so that the bundle is downloaded again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/services/BundleCache.h"
#include "support/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::string_view kAddress = "http://127.0.0.1:8080/bundles/episode%201_s3";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TestTempFolder root{"encore-fuzz-cache"};
    const Platform::BundleCache cache(root.path() / "bundles");
    const Platform::Hash128 version = Platform::Hash128::Compute("fuzz");
    const fs::path entry = cache.EntryPath(kAddress, version);
    std::error_code ec;
    fs::create_directories(entry.parent_path(), ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;

    const Platform::CacheRead read = cache.Read(kAddress, version);
    if (!read.bytes) {
        Require(!read.error.empty());
        Require(!fs::exists(entry));
        return 0;
    }
    Require(read.error.empty());
    Require(cache.Store(kAddress, version, *read.bytes).empty());
    Require(Content(entry) == bytes);
    return 0;
}
