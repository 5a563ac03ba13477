// Drives the game from a script on the manual clock and prints what the screen shows after each
// command: the headless mode, for end-to-end tests and bug reports.
//
// One command a line; blank lines and lines starting with '#' are skipped:
//   tap             taps the dialogue area (Enter), once nothing covers it (a screen transition)
//   answer N        picks answer N (its digit key), once it can be pressed
//   press BUTTON    presses a button by its key letter, label or object name, once it can be
//                   ("<" and ">" press a carousel's arrows, as the arrow keys do)
//   type TEXT       types TEXT into the text field being edited (a press on it starts the edit;
//                   a suggested text is replaced) and ends the edit, as Enter does
//   wait SECONDS    runs the game for that long (at most an hour); never needed before the others
//   expect TEXT     waits until TEXT is on the screen in a text typed out to its end
//   expect-not TEXT fails when TEXT is on the screen now, even partly typed
//   screen          prints the screen now
//   screenshot NAME writes the screen as a picture NAME.png (letters, digits, '_', '-', '.'),
//                   when the front end can draw one
//   store OUTCOME   what the sandbox store's Buy does from now on: succeed (the default),
//                   decline (the payment fails) or hold (paid, delivered only at the next start)
//   ads offline     the sandbox ad provider's loads fail (as without a connection); ads online
//   kill            ends the process at once (SIGKILL), as a killed game: no quit notice
//   quit            leaves the game (also done at the end of the script, and when a command
//                   made the game ask to leave)
// The commands that wait run frames (a millisecond of real time apart, so that answers of the
// backend arrive) for at most kWaitSeconds of real time, then fail saying what they waited for.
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
struct Screen;

class ScriptRunner {
public:
    static constexpr int kScreenWidth = 80;
    static constexpr double kLongestWait = 3600.0;
    // How long a command keeps running frames for what it needs, in real seconds: answers of
    // the backend arrive in real time while the game runs on the manual clock.
    static constexpr double kWaitSeconds = 10.0;

    ScriptRunner(Engine::Engine& engine, ScreenCapture& capture, std::function<void()> quit)
        : _engine(engine), _capture(capture), _quit(std::move(quit)) {}

    // Runs every command of `script`, writing the transcript. Returns 0 when every command
    // succeeded, 1 at the first failure.
    int Run(std::istream& script, std::ostream& transcript);
    void SetWaitSeconds(double seconds) { _waitSeconds = seconds; }
    // What `screenshot NAME` calls: writes the picture, returns empty or why it failed.
    using ScreenshotWriter = std::function<std::string(const std::string& name)>;
    void SetScreenshotWriter(ScreenshotWriter writer) { _screenshot = std::move(writer); }

    // Whether `text` is on `screen` in texts typed out to their end (or other widgets' words),
    // within one item or across the lines of the screen at the transcript's width.
    static bool ShowsInFull(const Screen& screen, const std::string& text);
    // Whether `text` is on `screen` at all, partly typed texts included.
    static bool ShowsAtAll(const Screen& screen, const std::string& text);

private:
    // Empty when the command succeeded, else why it failed.
    std::string Execute(const std::string& command, const std::string& argument);
    // Runs frames until `ready` holds for the screen or the wait time has passed; true, with the
    // screen of that frame in `screen`, when it held.
    bool WaitFor(const std::function<bool(const Screen&)>& ready, Screen& screen);
    std::string Tap();
    std::string Answer(const std::string& argument);
    std::string Press(const std::string& name);
    // The wait time in words, for failures.
    std::string Seconds() const;
    std::string SetStoreOutcome(const std::string& outcome);

    Engine::Engine& _engine;
    ScreenCapture& _capture;
    std::function<void()> _quit;
    bool _quitted = false;
    double _waitSeconds = kWaitSeconds;
    ScreenshotWriter _screenshot;
};

}  // namespace Frontend
