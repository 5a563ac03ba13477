// The textures of the sprites on screen, made once per sprite and dropped when the sprite is gone
// (a bundle's sprites live as long as the widgets holding them). A texture holds only the part of
// its sprite that is not fully transparent: the layers of a figure share one large canvas each,
// and most of it is empty.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/engine/widgets/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Gui {

class SpriteTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
        // The part of the sprite it holds, in sprite pixels from the top-left.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel fully opaque: copied without blending
    };

    explicit SpriteTextures(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The sprite's texture; an empty one for a sprite without pixels, a fully transparent one,
    // or one the renderer refused.
    Texture Get(const Engine::SpritePtr& sprite);
    // Whether the sprite has pixels to make a texture of.
    static bool HasPixels(const Engine::SpritePtr& sprite);
    // Frees the textures of sprites nobody holds any more. Called once a frame.
    void DropUnused();

private:
    Texture Make(const Engine::Sprite& sprite);

    struct Entry {
        std::weak_ptr<const Engine::Sprite> sprite;
        Texture texture;
    };
    SDL_Renderer* _renderer;
    std::unordered_map<const Engine::Sprite*, Entry> _entries;
};

}  // namespace Gui
