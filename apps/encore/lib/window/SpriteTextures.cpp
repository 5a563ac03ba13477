#include "window/SpriteTextures.h"

#include <SDL.h>

namespace Gui {

SpriteTextures::~SpriteTextures() {
    for (auto& [key, entry] : _entries) {
        SDL_DestroyTexture(entry.texture);
    }
}

SDL_Texture* SpriteTextures::Get(const Engine::SpritePtr& sprite) {
    if (sprite == nullptr || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < static_cast<size_t>(sprite->width) * sprite->height * 4) {
        return nullptr;
    }
    auto found = _entries.find(sprite.get());
    // The same address may belong to a new sprite once the old one is gone.
    if (found != _entries.end() && found->second.sprite.lock() == sprite) {
        return found->second.texture;
    }
    if (found != _entries.end()) {
        SDL_DestroyTexture(found->second.texture);
        _entries.erase(found);
    }
    SDL_Texture* texture = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite->width, sprite->height);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, sprite->rgba.data(), sprite->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    _entries.emplace(sprite.get(), Entry{sprite, texture});
    return texture;
}

void SpriteTextures::DropUnused() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.sprite.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Gui
