// Turns assets of a loaded content bundle into the engine's sprites and audio clips. Screens fetch
// art by its authored name, and names are compared exactly, case included: two sprites that only
// differ in case are two different images.
#pragma once

#include <string_view>

#include "platform/bundles/Bundle.h"
#include "platform/engine/widgets/AudioClip.h"
#include "platform/engine/widgets/Sprite.h"

namespace Customisation {

class BundleSprites {
public:
    // The sprite asset named exactly `name` in `bundle`, decoded; nullptr when there is none or
    // its bytes are not a readable image (a damaged asset never reaches a widget).
    static Engine::SpritePtr Load(const Content::Bundle& bundle, std::string_view name);
    // `asset` as a sprite (its PNG decoded to RGBA); nullptr when it is not a readable image.
    static Engine::SpritePtr FromAsset(const Content::BundleAsset& asset);
    // The audio clip named exactly `name`; its length is read from a WAV header and is 0 for
    // other formats. nullptr when there is no such clip.
    static Engine::AudioClipPtr LoadAudio(const Content::Bundle& bundle, std::string_view name);

private:
    // The asset of `kind` whose name is exactly `name`, or nullptr.
    static const Content::BundleAsset* FindExact(const Content::Bundle& bundle,
                                                 std::string_view name, Content::AssetKind kind);
};

}  // namespace Customisation
