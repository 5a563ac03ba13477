// The screen drawn without a display: SDL's software renderer on a memory surface, for
// screenshots (`screenshot NAME` in scripts) and for tests that look at pixels.
//
//   Gui::SoftwareCanvas canvas(540, 960);
//   canvas.Draw(engine);
//   canvas.SavePng("screen.png");
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {
class Engine;
}

namespace Gui {

class FrameRenderer;

class SoftwareCanvas {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    SoftwareCanvas(int width = kDefaultWidth, int height = kDefaultHeight);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Empty when the canvas could be made, else SDL's reason.
    const std::string& error() const { return _error; }

    void Draw(Engine::Engine& engine);
    // Empty on success, else why the file could not be written.
    std::string SavePng(const std::filesystem::path& file) const;

    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
    };
    // The pixel at (x, y) of the last drawing, y down from the top.
    Rgb Pixel(int x, int y) const;
    const FrameRenderer& renderer() const { return *_frame; }

private:
    std::string _error;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<FrameRenderer> _frame;
};

}  // namespace Gui
