// The game process: settles the data directory, the log, the backend (the given one, or the
// embedded server), builds the engine and its scenes, then runs either the real-time frame loop
// in a terminal or a headless script on the manual clock.
//
//   Frontend::Game game(options);
//   if (std::string error = game.Start(); !error.empty()) { ... }
//   return options.headless ? game.RunScript(script, std::cout) : game.RunInTerminal();
//
// Ctrl-Z sends the pause notice before the process stops and the resume notice after; the
// terminal's focus reports become focus notices. Leaving (q, Ctrl-C, SIGTERM, the Quit button)
// sends the application quit notice, so the game's quit hook can upload the document and save the
// pending requests, then keeps running frames until the backend has answered every queued request
// (at most kQuitDrainSeconds), so that the backend is not stopped under the upload. Requests still
// unanswered then are in the request file, and the next start sends them first.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/flow/LaunchSettings.h"
#include "frontend/Options.h"

namespace Engine {
class Engine;
}

namespace Frontend {

class EmbeddedServer;
class LogFile;
class ScreenCapture;
class Terminal;

class Game {
public:
    // The longest frames keep running after the quit notice for the requests to be answered.
    static constexpr double kQuitDrainSeconds = 2.0;

    enum class Clock { Manual, Real };

    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Everything up to the first scene's load. Empty when the game can run, else why not.
    std::string Start();

    // The real-time loop at 60 frames per second until the player leaves. Returns the exit code.
    int RunInTerminal();
    // Runs the script (see ScriptRunner) and returns its exit code.
    int RunScript(std::istream& script, std::ostream& transcript);
    // What the script's `screenshot NAME` calls (the window front end draws the pictures).
    void SetScreenshotWriter(std::function<std::string(const std::string&)> writer) {
        _screenshot = std::move(writer);
    }

    Engine::Engine& engine() { return *_engine; }
    ScreenCapture& capture() { return *_capture; }
    const Flow::LaunchSettings& launch() const { return _launch; }

    // Handles one key of the terminal; returns false when it asks to leave.
    bool HandleKey(char key);

    // Sends the quit notice once and runs frames on `clock` until the queued requests are
    // answered or kQuitDrainSeconds have passed. The run and script modes call it themselves.
    void Leave(Clock clock);

    // The lines drawn above the status line in a terminal of width×height: the screen, or what
    // size it needs.
    std::vector<std::string> Picture(int width, int height);

private:
    // The sign-in and product-log keys from the environment (ENCORE_SIGN_IN_KEY,
    // ENCORE_PRODUCT_LOG_KEY).
    void ReadKeySettings();
    // Ctrl-Z: the pause notice, the process stopped until the shell continues it, the resume.
    void Suspend(Terminal& terminal);

    // The data directory of --new-player, made for this run; empty when the player's own is used.
    std::string MakeNewPlayerDirectory();

    Options _options;
    Flow::LaunchSettings _launch;
    std::filesystem::path _newPlayerDirectory;
    std::unique_ptr<LogFile> _log;
    std::unique_ptr<EmbeddedServer> _server;
    std::unique_ptr<Engine::Engine> _engine;
    std::unique_ptr<ScreenCapture> _capture;
    bool _left = false;
    std::function<std::string(const std::string&)> _screenshot;
};

}  // namespace Frontend
