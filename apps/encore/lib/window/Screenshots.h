// The script command `screenshot NAME`: the screen drawn in software at 540x960 into
// FOLDER/NAME.png (the folder is made when missing).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Engine {
class Engine;
}

namespace Gui {

std::function<std::string(const std::string& name)> MakeScreenshotWriter(
    Engine::Engine& engine, std::filesystem::path folder);

}  // namespace Gui
