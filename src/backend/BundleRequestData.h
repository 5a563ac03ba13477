// What a bundle download is given and what it hands back: the cache version (the 128-bit hash of
// the manifest's version text) with the CRC-32 to check (0: none), and the loaded bundle, or
// none when the download failed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/services/BundleCache.h"

namespace Content {
class Bundle;
}

struct BundleRequestData {
    Platform::Hash128 hash;
    uint32_t crc = 0;
};

using BundleResponse = std::function<void(std::shared_ptr<Content::Bundle>)>;
