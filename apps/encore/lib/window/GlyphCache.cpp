/*
 * Renders characters with SDL_ttf and keeps the textures for reuse. Get starts the library through
 * Ready at the first need, looks the glyph up, and on a miss renders it with a font from Font. The
 * cache owns textures and fonts alike, so a returned Glyph only borrows its texture.
 */
#include "window/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace Gui {

namespace {

// A cache grown past this many glyphs (many window sizes) starts again.
constexpr size_t kMostGlyphs = 4096;

}  // namespace

std::string GlyphCache::FindFont(bool bold) {
    const char* file = bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    const std::array<const char*, 3> folders = {
        "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts"};
    for (const char* folder : folders) {
        const std::filesystem::path path = std::filesystem::path(folder) / file;
        // The error-code overload makes an unreadable folder count as a missing font instead of
        // throwing.
        if (std::error_code ec; std::filesystem::is_regular_file(path, ec)) {
            return path.string();
        }
    }
    return "";
}

GlyphCache::~GlyphCache() {
    for (auto& [key, glyph] : _glyphs) {
        SDL_DestroyTexture(glyph.texture);
    }
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : _fonts) {
        TTF_CloseFont(font);
    }
    if (_ready) {
        TTF_Quit();
    }
}

bool GlyphCache::Ready() {
    // The outcome of the first try is kept, so a missing font is not searched for again with every
    // glyph.
    if (!_triedInit) {
        _triedInit = true;
        _ready = !FindFont(false).empty() && TTF_Init() == 0;
    }
    return _ready;
}

TTF_Font* GlyphCache::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = _fonts.find(key); found != _fonts.end()) {
        return found->second;
    }
    std::string path = FindFont(bold);
    // Without a bold file, bold text uses the regular one.
    if (path.empty()) {
        path = FindFont(false);
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    // A failed open is stored as nullptr too and is not retried.
    _fonts.emplace(key, font);
    return font;
}

GlyphCache::Glyph GlyphCache::Get(const std::string& character, int pixelSize, bool bold) {
    if (!Ready() || character.empty() || character == " " || character == "\n") {
        return {};
    }
    // Clamped before the key is built, so sizes 300 and 256 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 256);
    const auto key = std::make_tuple(character, pixelSize, bold);
    if (auto found = _glyphs.find(key); found != _glyphs.end()) {
        return found->second;
    }
    // This destroys textures handed out earlier, so a caller has to draw a glyph before asking for
    // another.
    if (_glyphs.size() >= kMostGlyphs) {
        for (auto& [k, glyph] : _glyphs) {
            SDL_DestroyTexture(glyph.texture);
        }
        _glyphs.clear();
    }
    Glyph glyph;
    if (TTF_Font* font = Font(pixelSize, bold)) {
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, character.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface != nullptr) {
            glyph.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            glyph.width = surface->w;
            glyph.height = surface->h;
            SDL_FreeSurface(surface);
            if (glyph.texture != nullptr) {
                SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
            }
        }
    }
    _glyphs.emplace(key, glyph);
    return glyph;
}

}  // namespace Gui
