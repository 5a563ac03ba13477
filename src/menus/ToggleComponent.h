// An on/off switch of the settings: a handle that slides between two positions and a background
// that blends between two colours. Init places it without animation; Switch flips the state at
// once and animates over timeToSwitch seconds, its button off meanwhile so that a second press
// cannot start a second slide. The state text says "On" or "Off" for front ends without a handle.
#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

class ToggleComponent : public Engine::Component {
public:
    Engine::Image* bgImage = nullptr;
    Engine::GameObject* handleTransform = nullptr;
    Engine::Vector3 onPos{40.0f, 0.0f, 0.0f};
    Engine::Vector3 offPos{-40.0f, 0.0f, 0.0f};
    Engine::Button* handleButton = nullptr;
    // Shows "<caption>: On" or "<caption>: Off".
    Engine::Text* stateText = nullptr;
    std::string caption;
    Engine::Color onColorBg = Engine::Color{0.3f, 0.75f, 0.4f, 1.0f};
    Engine::Color offColorBg = Engine::Color{0.45f, 0.45f, 0.5f, 1.0f};
    float timeToSwitch = 0.25f;
    bool isOn = false;

    void Init(bool on);
    void Switch();

private:
    void DrawState();
    void Place(float onAmount);
    Engine::Routine Slide(bool toOn);
};
