// Feeds arbitrary bytes to the bundle reader: a damaged or foreign archive must give an error,
// never a crash or an unbounded allocation; whatever it accepts must list and find its assets.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/bundles/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result =
        Content::Bundle::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.bundle) {
        if (result.error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    for (const std::string& path : result.bundle->AssetPaths()) {
        if (result.bundle->Find(path) == nullptr) {
            std::abort();
        }
    }
    return 0;
}
