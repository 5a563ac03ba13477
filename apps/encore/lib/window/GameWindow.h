// The game in a window: a resizable 9:16 window drawn by FrameRenderer at the engine's frame rate.
// Mouse clicks and touches go through the engine's input (the topmost raycast target under them,
// mapped back through the letterbox); keys do what they do in the terminal (digits answer,
// letters press buttons, Enter or space goes on, q leaves). Closing the window leaves the game.
//
//   Gui::GameWindow window(game);
//   if (!window.Open()) { ... window.error() ... }
//   return window.Run();
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace Engine {
class Input;
}

namespace Frontend {
class Game;
}

namespace Gui {

class FrameRenderer;

class GameWindow {
public:
    static constexpr int kStartWidth = 540;
    static constexpr int kStartHeight = 960;
    static constexpr const char* kTitle = "Encore";

    explicit GameWindow(Frontend::Game& game);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window; false (with error()) when there is no display or no renderer.
    bool Open();
    const std::string& error() const { return _error; }

    // Runs the real-time loop until the player leaves; returns the exit code.
    int Run();

    // One round of the window's own work: the pending events, then the frame drawn. False once
    // the player asked to leave.
    bool Pump();

    // For tests that click with the real window system: the native window id (X11), and the
    // window position of an engine point.
    uint64_t NativeId() const;
    void EnginePointToWindow(float x, float y, int& outX, int& outY) const;

private:
    void OnPointer(bool down, float outX, float outY);

    Frontend::Game& _game;
    std::string _error;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<FrameRenderer> _frame;
    std::unique_ptr<Engine::Input> _input;
    bool _leave = false;
};

}  // namespace Gui
