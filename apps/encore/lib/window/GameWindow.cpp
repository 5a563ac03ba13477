/*
 * Opens an SDL window with a renderer, then turns SDL events into game input and draws the
 * picture, one round per Pump. Open has to succeed before Run, Pump or EnginePointToWindow, which
 * rely on the objects it makes. Run hands Pump to the engine's real-time loop, and Pump's result
 * says whether to go on. Clicks are converted through the mapping of the last frame drawn;
 * EnginePointToWindow goes the opposite way.
 */
#include "window/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "frontend/Game.h"
#include "frontend/QuitRequest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "window/FrameRenderer.h"
#include "window/NativeWindow.h"

namespace Gui {

GameWindow::GameWindow(Frontend::Game& game) : _game(game) {}

GameWindow::~GameWindow() {
    // The frame owns textures made by the renderer, so it goes first, then the renderer, then the
    // window.
    _frame.reset();
    if (_renderer != nullptr) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    // Open may never have run or may have failed at its first step, so the subsystem is only
    // closed when it is up.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GameWindow::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        _error = std::string("no display for a window (") + SDL_GetError() +
                 "); use the terminal, or --headless --script FILE";
        return false;
    }
    _window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                               kStartHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) {
        _error = std::string("cannot open a window: ") + SDL_GetError();
        // What was made so far stays in the members, and the destructor releases it.
        return false;
    }
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (_renderer == nullptr) {
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (_renderer == nullptr) {
        _error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    _frame = std::make_unique<FrameRenderer>(_renderer);
    _input = std::make_unique<Engine::Input>(_game.engine());
    // Typed characters reach Pump as SDL_TEXTINPUT events, which SDL sends only while text input
    // is on.
    SDL_StartTextInput();
    return true;
}

void GameWindow::OnPointer(bool down, float outX, float outY) {
    // Clicks arrive in window points; the renderer draws in output pixels (more on HiDPI).
    int windowW = 0;
    int windowH = 0;
    int outputW = 0;
    int outputH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
    // With a 540-point window and 1080 output pixels sx is 2, so a click at x 100 becomes output
    // pixel 200.
    const float sx = windowW > 0 ? static_cast<float>(outputW) / windowW : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(outputH) / windowH : 1.0f;
    const ScreenMapping& mapping = _frame->mapping();
    const Engine::Vector2 at = mapping.ToEngine(outX * sx, outY * sy);
    if (down) {
        // A press on the bars is dropped, but a release is passed on wherever it happens, so a
        // press begun on the picture still ends when the pointer has left it.
        if (mapping.OnPicture(outX * sx, outY * sy)) {
            _input->PointerDown(at);
        }
        return;
    }
    _input->PointerUp(at);
}

bool GameWindow::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                _leave = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as mouse events, once.
                if (event.button.button == SDL_BUTTON_LEFT) {
                    OnPointer(event.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(event.button.x),
                              static_cast<float>(event.button.y));
                }
                break;
            case SDL_TEXTINPUT:
                // One event can carry several bytes of UTF-8 text; each goes to the game
                // separately, and a false answer marks the player as leaving.
                for (const char* c = event.text.text; *c != '\0'; ++c) {
                    if (!_game.HandleKey(*c)) {
                        _leave = true;
                    }
                }
                break;
            case SDL_KEYDOWN:
                // Enter makes no text event, so it is translated here. Handling letters here as
                // well would deliver them twice.
                if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                    _game.HandleKey('\r');
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                    event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    _game.engine().SendApplicationFocus(event.window.event ==
                                                        SDL_WINDOWEVENT_FOCUS_GAINED);
                }
                break;
            default:
                break;
        }
    }
    if (Frontend::QuitRequest::Requested()) {
        _leave = true;
    }
    // Drawn after the events, so their effects already show in this frame; the round that leaves
    // still draws once more.
    _frame->Draw(_game.engine());
    SDL_RenderPresent(_renderer);
    return !_leave;
}

int GameWindow::Run() {
    _game.engine().RunRealTime([this] { return Pump(); });
    _game.Leave(Frontend::Game::Clock::Real);
    return 0;
}

uint64_t GameWindow::NativeId() const {
    return NativeWindowId(_window);
}

// Needs a drawn frame for a valid mapping. Output pixels are scaled back to window points: 200 of
// 1080 pixels in a 540-point window gives 100. The lower bound of 1 prevents a division by zero.
void GameWindow::EnginePointToWindow(float x, float y, int& outX, int& outY) const {
    int windowW = 0;
    int windowH = 0;
    int outputW = 0;
    int outputH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(_renderer, &outputW, &outputH);
    const Engine::Vector2 out = _frame->mapping().ToOutput(Engine::Vector2{x, y});
    outX = static_cast<int>(std::lround(out.x * windowW / std::max(1, outputW)));
    outY = static_cast<int>(std::lround(out.y * windowH / std::max(1, outputH)));
}

}  // namespace Gui
