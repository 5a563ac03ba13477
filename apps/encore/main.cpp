// encore: the game in a terminal or a window, or headless from a script. See `encore --help`.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "frontend/Game.h"
#include "frontend/Options.h"
#include "frontend/Terminal.h"
#include "window/GameWindow.h"
#include "window/Screenshots.h"

// Checks the options, starts the game and hands it to a script, a window or the terminal. Exit
// code 2 means unusable options, script or terminal, found before the game is made; 1 means the
// game or window could not start. After that the chosen mode supplies the code. Headless wins when
// a window is asked for too.
int main(int argc, char** argv) {
    const Frontend::ParsedOptions parsed =
        Frontend::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) {
        std::cerr << "encore: " << parsed.error << "\n" << Frontend::UsageText();
        return 2;
    }
    const Frontend::Options& options = parsed.options;
    if (options.help) {
        std::cout << Frontend::UsageText();
        return 0;
    }
    // Before anything is started or written: without a terminal only a script can play.
    if (!options.headless && !options.window && !Frontend::Terminal::Available()) {
        std::cerr << "encore: needs a terminal; use --headless --script FILE without one\n";
        return 2;
    }
    std::ifstream script;
    if (options.headless) {
        // Opened before the game is made, so a wrong path ends the run before anything starts.
        script.open(options.scriptFile);
        if (!script) {
            std::cerr << "encore: cannot read the script " << options.scriptFile << "\n";
            return 2;
        }
    }
    Frontend::Game game(options);
    if (const std::string error = game.Start(); !error.empty()) {
        std::cerr << "encore: " << error << "\n";
        return 1;
    }
    if (options.headless) {
        // The writer keeps a reference to the engine, so it may only be used while the game
        // exists.
        game.SetScreenshotWriter(Gui::MakeScreenshotWriter(game.engine(), options.screenshotDir));
        return game.RunScript(script, std::cout);
    }
    if (options.window) {
        // Declared after the game it refers to, the window is destroyed before it.
        Gui::GameWindow window(game);
        if (!window.Open()) {
            std::cerr << "encore: " << window.error() << "\n";
            return 1;
        }
        return window.Run();
    }
    return game.RunInTerminal();
}
