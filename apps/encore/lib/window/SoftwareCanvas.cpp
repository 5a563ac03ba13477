/*
 * Draws frames with SDL's software renderer into a surface in memory, which SavePng and Pixel read
 * back. When construction fails, error tells why and Draw does nothing.
 */
#include "window/SoftwareCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include "window/FrameRenderer.h"

namespace Gui {

SoftwareCanvas::SoftwareCanvas(int width, int height) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (_surface == nullptr) {
        _error = SDL_GetError();
        return;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (_renderer == nullptr) {
        _error = SDL_GetError();
        return;
    }
    _frame = std::make_unique<FrameRenderer>(_renderer);
}

SoftwareCanvas::~SoftwareCanvas() {
    // Textures go before their renderer, and the renderer before the surface it draws on.
    _frame.reset();
    if (_renderer != nullptr) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
}

void SoftwareCanvas::Draw(Engine::Engine& engine) {
    if (_frame == nullptr) {
        return;
    }
    _frame->Draw(engine);
    // Presenting carries out drawing that SDL may still have queued; without it the surface could
    // be read too early.
    SDL_RenderPresent(_renderer);
}

std::string SoftwareCanvas::SavePng(const std::filesystem::path& file) const {
    if (_surface == nullptr) {
        return _error;
    }
    if (IMG_SavePNG(_surface, file.string().c_str()) != 0) {
        return std::string("cannot write ") + file.string() + ": " + IMG_GetError();
    }
    return "";
}

SoftwareCanvas::Rgb SoftwareCanvas::Pixel(int x, int y) const {
    if (_surface == nullptr || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) {
        return {};
    }
    // Rows lie pitch bytes apart, which may be more than width * 4. With a pitch of 2160, pixel
    // (2, 1) starts at byte 2168.
    const auto* row = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch;
    const uint8_t* p = row + x * 4;  // RGBA32: bytes in R, G, B, A order
    return Rgb{p[0], p[1], p[2]};
}

}  // namespace Gui
