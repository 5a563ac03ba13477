/*
 * Turns sprites into textures cropped to their visible part and caches them by sprite address. Get
 * returns the cached texture or has Make scan and upload the sprite. Entries hold weak pointers,
 * so the cache keeps no sprite alive, and DropUnused clears out those whose sprite has gone.
 */
#include "window/SpriteTextures.h"

#include <SDL.h>

#include <algorithm>

namespace Gui {

SpriteTextures::~SpriteTextures() {
    for (auto& [key, entry] : _entries) {
        SDL_DestroyTexture(entry.texture.texture);
    }
}

bool SpriteTextures::HasPixels(const Engine::SpritePtr& sprite) {
    // Widening to size_t before multiplying keeps a large sprite from overflowing int.
    return sprite != nullptr && sprite->width > 0 && sprite->height > 0 &&
           sprite->rgba.size() >= static_cast<size_t>(sprite->width) * sprite->height * 4;
}

SpriteTextures::Texture SpriteTextures::Get(const Engine::SpritePtr& sprite) {
    if (!HasPixels(sprite)) {
        return {};
    }
    auto found = _entries.find(sprite.get());
    // The same address may belong to a new sprite once the old one is gone.
    if (found != _entries.end() && found->second.sprite.lock() == sprite) {
        return found->second.texture;
    }
    // A stale entry must be removed first, because emplace leaves an existing key unchanged.
    if (found != _entries.end()) {
        SDL_DestroyTexture(found->second.texture.texture);
        _entries.erase(found);
    }
    const Texture made = Make(*sprite);
    // Empty results are stored as well, so a fully transparent sprite is not scanned again at each
    // request.
    _entries.emplace(sprite.get(), Entry{sprite, made});
    return made;
}

SpriteTextures::Texture SpriteTextures::Make(const Engine::Sprite& sprite) {
    const auto alphaAt = [&sprite](int x, int y) {
        return sprite.rgba[(static_cast<size_t>(y) * sprite.width + x) * 4 + 3];
    };
    // The box starts inside out; right stays -1 if no visible pixel is found.
    int left = sprite.width;
    int top = sprite.height;
    int right = -1;
    int bottom = -1;
    bool opaque = true;
    for (int y = 0; y < sprite.height; ++y) {
        for (int x = 0; x < sprite.width; ++x) {
            const uint8_t alpha = alphaAt(x, y);
            opaque = opaque && alpha == 255;
            if (alpha != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    // Both edges are inclusive, hence the + 1: visible columns 10 to 14 give a width of 5.
    Texture made{nullptr, left, top, right - left + 1, bottom - top + 1, opaque};
    made.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     made.width, made.height);
    if (made.texture == nullptr) {
        return {};
    }
    const uint8_t* first =
        sprite.rgba.data() + (static_cast<size_t>(top) * sprite.width + left) * 4;
    // The pitch is a full sprite row, so each step down skips the pixels outside the box.
    SDL_UpdateTexture(made.texture, nullptr, first, sprite.width * 4);
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return made;
}

void SpriteTextures::DropUnused() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.sprite.expired()) {
            SDL_DestroyTexture(it->second.texture.texture);
            // erase returns the next entry, so the iterator is advanced only when nothing was
            // erased.
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Gui
