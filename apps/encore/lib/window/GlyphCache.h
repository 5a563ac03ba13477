// White glyph textures of the window's font, one per character, pixel size and weight, tinted
// when drawn. The font is DejaVu Sans Mono: its even advance matches the engine's text layout,
// where every character is half as wide as it is high.
#pragma once

#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Gui {

class GlyphCache {
public:
    // Where the fonts are looked for; empty when no font file was found.
    static std::string FindFont(bool bold);

    explicit GlyphCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Whether a font was opened (text is not drawn without one).
    bool Ready();

    struct Glyph {
        SDL_Texture* texture = nullptr;  // nullptr: nothing to draw (a blank, an unknown glyph)
        int width = 0;
        int height = 0;
    };
    // The glyph of one UTF-8 character at `pixelSize` (clamped to 4..256).
    Glyph Get(const std::string& character, int pixelSize, bool bold);

private:
    TTF_Font* Font(int pixelSize, bool bold);

    SDL_Renderer* _renderer;
    bool _triedInit = false;
    bool _ready = false;
    std::map<std::pair<int, bool>, TTF_Font*> _fonts;
    std::map<std::tuple<std::string, int, bool>, Glyph> _glyphs;
};

}  // namespace Gui
