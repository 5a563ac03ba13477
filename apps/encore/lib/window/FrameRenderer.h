// Draws the widgets of the loaded scenes as a picture: images with their sprites, tints, alpha and
// fill amounts, texts with their rich-text colours and the typewriter's visible characters, in
// canvas order (a higher sorting order on top; within one, later in scene order on top). The
// engine's 9:16 screen is fitted into the renderer's output and letterboxed. The same drawing
// serves the window and the software screenshots.
//
//   Gui::FrameRenderer renderer(sdlRenderer);
//   renderer.Draw(engine);        // then SDL_RenderPresent, or read the surface
#pragma once

#include <memory>
#include <string>

#include "window/ScreenMapping.h"

struct SDL_Renderer;

namespace Engine {
struct Rect;
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Gui {

class GlyphCache;
class SpriteTextures;

class FrameRenderer {
public:
    explicit FrameRenderer(SDL_Renderer* renderer);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    void Draw(Engine::Engine& engine);
    // The fit of the last frame drawn: clicks are mapped back through it.
    const ScreenMapping& mapping() const { return _mapping; }

private:
    void DrawImage(const Engine::Image& image, float alpha);
    // `rect` in engine pixels; `width` in the text's own units (its rectangle's width).
    void DrawText(const Engine::Text& text, const Engine::Rect& rect, float width, float alpha);
    // A text without a rectangle, below `top`; returns where the next one goes.
    float DrawFlowText(const Engine::Text& text, float screenWidth, float top, float alpha);
    static float TextHeight(const Engine::Text& text, float width);
    // A short plain label centred in `rect` (the name of a picture that has no pixels).
    void DrawLabel(const std::string& label, const Engine::Rect& rect, float alpha);

    SDL_Renderer* _renderer;
    std::unique_ptr<SpriteTextures> _sprites;
    std::unique_ptr<GlyphCache> _glyphs;
    ScreenMapping _mapping;
};

}  // namespace Gui
