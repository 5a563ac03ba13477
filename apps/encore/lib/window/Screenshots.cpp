/*
 * Builds a function that draws the engine's current screen into a named PNG and returns an error
 * text, empty on success.
 */
#include "window/Screenshots.h"

#include <memory>

#include "window/SoftwareCanvas.h"

namespace Gui {

std::function<std::string(const std::string& name)> MakeScreenshotWriter(
    Engine::Engine& engine, std::filesystem::path folder) {
    // One canvas for the run: its textures stay made between pictures.
    auto canvas = std::make_shared<SoftwareCanvas>();
    // The engine is captured by reference and must outlive this function. Copies of the function
    // share the one canvas, which cannot itself be copied.
    return [&engine, folder = std::move(folder), canvas](const std::string& name) -> std::string {
        if (!canvas->error().empty()) {
            return "cannot draw the screen: " + canvas->error();
        }
        std::error_code ec;
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, ec);
            if (ec) {
                return "cannot make " + folder.string() + ": " + ec.message();
            }
        }
        canvas->Draw(engine);
        return canvas->SavePng(folder / (name + ".png"));
    };
}

}  // namespace Gui
