// Drives the game from a script on the manual clock and prints what the screen shows after each
// command: the headless mode, for end-to-end tests and bug reports.
//
// One command a line; blank lines and lines starting with '#' are skipped:
//   tap             taps the dialogue area (Enter)
//   answer N        picks answer N (its digit key)
//   press BUTTON    presses a visible button by its key letter, label or object name
//   wait SECONDS    runs the game for that long (at most an hour)
//   expect TEXT     fails unless TEXT is somewhere on the screen
//   store OUTCOME   what the sandbox store's Buy does from now on: succeed (the default),
//                   decline (the payment fails) or hold (paid, delivered only at the next start)
//   ads offline     the sandbox ad provider's loads fail (as without a connection); ads online
//   kill            ends the process at once (SIGKILL), as a killed game: no quit notice
//   quit            leaves the game (also done at the end of the script, and when a command
//                   made the game ask to leave)
// After each command one frame runs (scene loads take effect at the end of a frame), then the
// transcript gets "> command" and the screen. The first command that fails (an unknown command,
// nothing to press, an expectation not met) ends the run with "FAILED: ..." and exit code 1.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace Engine {
class Engine;
}

namespace Frontend {

class ScreenCapture;

class ScriptRunner {
public:
    static constexpr int kScreenWidth = 80;
    static constexpr double kLongestWait = 3600.0;
    // How long `expect` keeps running frames for its text to appear, in real seconds: answers of
    // the backend arrive in real time while the game runs on the manual clock.
    static constexpr double kExpectSeconds = 10.0;

    ScriptRunner(Engine::Engine& engine, ScreenCapture& capture, std::function<void()> quit)
        : _engine(engine), _capture(capture), _quit(std::move(quit)) {}

    // Runs every command of `script`, writing the transcript. Returns 0 when every command
    // succeeded, 1 at the first failure.
    int Run(std::istream& script, std::ostream& transcript);
    void SetExpectSeconds(double seconds) { _expectSeconds = seconds; }

private:
    // Empty when the command succeeded, else why it failed.
    std::string Execute(const std::string& command, const std::string& argument);
    // Runs frames (a millisecond of real time apart) until `text` is on the screen or the expect
    // time has passed; true when it is shown.
    bool WaitUntilShown(const std::string& text);
    std::string SetStoreOutcome(const std::string& outcome);

    Engine::Engine& _engine;
    ScreenCapture& _capture;
    std::function<void()> _quit;
    bool _quitted = false;
    double _expectSeconds = kExpectSeconds;
};

}  // namespace Frontend
