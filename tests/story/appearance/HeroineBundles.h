// Small bundles for the tests that draw the heroine or play an episode: assets written with the
// real bundle writer and read back, tiny PNG sprites, and a world (engine, storage document, bundle
// table) that the models read as they would on a screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/GameData.h"
#include "content/NewBundlesManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/Observer.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleWriter.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Customisation::Testing {

struct FixtureAsset {
    std::string path;
    Content::AssetKind kind = Content::AssetKind::Sprite;
    std::string bytes;  // for sprites: empty means a 2x1 PNG
};

// A `width` x `height` opaque grey PNG.
inline std::string Png(int width = 2, int height = 1) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 0x80);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

inline std::shared_ptr<Content::Bundle> MakeBundle(const std::string& name,
                                                   const std::vector<FixtureAsset>& assets) {
    Content::BundleWriter writer(name);
    for (const FixtureAsset& asset : assets) {
        const bool sprite = asset.kind == Content::AssetKind::Sprite && asset.bytes.empty();
        const std::string error = writer.Add(asset.path, asset.kind, sprite ? Png() : asset.bytes);
        EXPECT_EQ(error, "") << asset.path;
    }
    Content::BundleReadResult read = Content::Bundle::FromBytes(writer.Write().bytes);
    EXPECT_EQ(read.error, "") << name;
    return read.bundle ? std::make_shared<Content::Bundle>(std::move(*read.bundle)) : nullptr;
}

class SaveCounter : public Observer::IObserver {
public:
    void Update(Observer::ISubject&, const std::function<void()>&) override { ++saves; }
    int saves = 0;
};

// An engine, a fresh storage document of the built-in seasons with a save counter attached, and
// the bundle table the models read.
class HeroineWorld : public CoreFixture {
protected:
    HeroineWorld() {
        PlayerInfo::Get().Storage =
            std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
        PlayerInfo::Get().Attach(&saveCounter);
    }

    void Load(const std::string& name, const std::vector<FixtureAsset>& assets) {
        GameCore::bundles().Bundles[name] = MakeBundle(name, assets);
    }
    NewStorage& Storage() { return *PlayerInfo::Get().Storage; }
    SeasonData& Season() { return *Storage().FindSeason("s0"); }
    static std::string Text(const DataValue<NullableString>& value) {
        return value.Value().value_or("");
    }

    SaveCounter saveCounter;
};

}  // namespace Customisation::Testing
