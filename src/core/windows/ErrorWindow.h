// The generic error window: a header and a description chosen by error code, and one button
// that closes the window after running the caller's action (the request queue's retry).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/base/ErrorCode.h"
#include "core/windows/AWindow.h"
#include "platform/engine/Prefab.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

class ErrorWindow : public AWindow {
public:
    Engine::Text* headerTextbox = nullptr;
    Engine::Text* descTextbox = nullptr;
    Engine::Button* button = nullptr;
    std::function<void()> beforeClosing;

    void Init(ErrorCode errorCode, std::function<void()> onClick);
    // Runs the action once per closing, then closes.
    void Close() override;

    static const std::string& HeaderOf(ErrorCode code);
    static const std::string& DescriptionOf(ErrorCode code);

    // The window as placed in the game: header, description, button, and a fade-in effect.
    static Engine::Prefab MakePrefab();

private:
    bool _buttonBound = false;
};
