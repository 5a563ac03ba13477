// The seam where the game's screens are registered with the engine. The front end draws whatever
// scenes are loaded, so a new screen needs only its registration here.
#pragma once

#include <string>

namespace Engine {
class Engine;
}

namespace Flow {

struct LaunchSettings;

// Registers every scene the game can load and returns the name of the one to load first.
std::string RegisterGameScenes(Engine::Engine& engine, const LaunchSettings& launch);

}  // namespace Flow
