// Building blocks of the front end's own screens (the loading screen, the stand-ins): a canvas
// over the whole screen and objects placed on it by their height, as a screen editor places them.
// Every function builds into the scene being loaded of the current engine.
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Engine {
class Button;
class GameObject;
class Text;
}  // namespace Engine

namespace Ui {

class ScreenLayout {
public:
    // A root object with a canvas of `sortingOrder`, centred on the screen and as large.
    static Engine::GameObject& FullScreenCanvas(const char* name, int sortingOrder = 0);
    // A child of `parent`, `y` above its centre, of `size`.
    static Engine::GameObject& Placed(const char* name, Engine::GameObject& parent, float y,
                                      Engine::Vector2 size);
    // The same, `at` from its centre (screens with objects side by side).
    static Engine::GameObject& Placed(const char* name, Engine::GameObject& parent,
                                      Engine::Vector2 at, Engine::Vector2 size);
    // A line of text that lets taps through.
    static Engine::Text& Label(const char* name, Engine::GameObject& parent, float y,
                               const std::string& text);
    static Engine::Text& Label(const char* name, Engine::GameObject& parent, Engine::Vector2 at,
                               const std::string& text);
    // A button showing `label`.
    static Engine::Button& LabelledButton(const char* name, Engine::GameObject& parent, float y,
                                          const std::string& label);
    static Engine::Button& LabelledButton(const char* name, Engine::GameObject& parent,
                                          Engine::Vector2 at, const std::string& label);
};

}  // namespace Ui
