// The textures of the sprites on screen, made once per sprite and dropped when the sprite is gone
// (a bundle's sprites live as long as the widgets holding them).
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/engine/widgets/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Gui {

class SpriteTextures {
public:
    explicit SpriteTextures(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The sprite's texture; nullptr for a sprite without pixels or one the renderer refused.
    SDL_Texture* Get(const Engine::SpritePtr& sprite);
    // Frees the textures of sprites nobody holds any more. Called once a frame.
    void DropUnused();

private:
    struct Entry {
        std::weak_ptr<const Engine::Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* _renderer;
    std::unordered_map<const Engine::Sprite*, Entry> _entries;
};

}  // namespace Gui
