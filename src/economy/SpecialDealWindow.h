// The special-deal window. Its close button is hidden when it opens and appears after timeToShow
// seconds, its fade and scale tweens replayed from the start. The game never fills it with a
// deal's data.
#pragma once

#include <optional>

#include "core/windows/AWindow.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Button;
class Tween;
}  // namespace Engine

class SpecialDealWindow : public AWindow {
public:
    float timeToShow = 3.0f;
    Engine::Button* closeButton = nullptr;
    Engine::Tween* closeFade = nullptr;
    Engine::Tween* closeScale = nullptr;

    bool Show() override;

private:
    Engine::Routine ShowCloseLater();
    std::optional<Engine::RoutineHandle> _showClose;
};
