// Sprite and audio assets of loaded bundles, decoded for the widgets.
#include "story/appearance/BundleSprites.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Static linkage keeps this decoder private to the file, so other users of the header cannot
// clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Customisation {

namespace {

uint32_t ReadLe32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// Seconds of sound in a RIFF/WAVE file: the data chunk's size over the format's byte rate; 0 when
// the bytes are not a WAV file with both chunks.
float WavLength(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return 0.0f;
    }
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = ReadLe32(bytes, at + 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && at + 20 <= bytes.size()) {
            byteRate = ReadLe32(bytes, at + 16);
        } else if (bytes.compare(at, 4, "data") == 0) {
            return byteRate == 0 ? 0.0f : static_cast<float>(size) / static_cast<float>(byteRate);
        }
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    return 0.0f;
}

}  // namespace

const Content::BundleAsset* BundleSprites::FindExact(const Content::Bundle& bundle,
                                                     std::string_view name,
                                                     Content::AssetKind kind) {
    // The bundle's own lookup ignores case; it finds the right asset in one step almost always.
    const Content::BundleAsset* quick = bundle.Find(name, kind);
    if (quick == nullptr || quick->name == name) {
        return quick;
    }
    for (const Content::BundleAsset& asset : bundle.Assets()) {
        if (asset.kind == kind && asset.name == name) {
            return &asset;
        }
    }
    return nullptr;
}

Engine::SpritePtr BundleSprites::FromAsset(const Content::BundleAsset& asset) {
    if (asset.kind != Content::AssetKind::Sprite || asset.bytes.empty()) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(asset.bytes.data()),
                              static_cast<int>(asset.bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return nullptr;
    }
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->name = asset.name;
    sprite->width = width;
    sprite->height = height;
    sprite->rgba.assign(pixels,
                        pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return sprite;
}

Engine::SpritePtr BundleSprites::Load(const Content::Bundle& bundle, std::string_view name) {
    const Content::BundleAsset* asset = FindExact(bundle, name, Content::AssetKind::Sprite);
    return asset != nullptr ? FromAsset(*asset) : nullptr;
}

Engine::AudioClipPtr BundleSprites::LoadAudio(const Content::Bundle& bundle,
                                              std::string_view name) {
    const Content::BundleAsset* asset = FindExact(bundle, name, Content::AssetKind::AudioClip);
    if (asset == nullptr) {
        return nullptr;
    }
    return std::make_shared<Engine::AudioClip>(
        Engine::AudioClip{asset->name, WavLength(asset->bytes)});
}

}  // namespace Customisation
