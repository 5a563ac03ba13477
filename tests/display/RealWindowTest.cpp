// The game in a real window on a virtual X display: the answer clicked with the window system's
// own pointer, and the story going on to the line that answer leads to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/Game.h"
#include "frontend/Options.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/RectTransform.h"
#include "support/TestTempFolder.h"
#include "window/GameWindow.h"

// The X libraries and the session bus that SDL loads for a window keep a few small allocations
// until the process ends, in libraries already unloaded then: the leak check of sanitizer builds
// is off for this program alone, which only drives a real window.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// An X server of its own, on the first free display, stopped with the test.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);  // the display number, once up
        close(fds[0]);
        if (n > 0) {
            _display = ":" + std::string(buffer, static_cast<size_t>(n - 1));
        }
    }
    ~VirtualDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    // Empty when no X server could be started.
    const std::string& name() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

class RealWindowTest : public ::testing::Test {
protected:
    std::string Shown() {
        return Frontend::ScreenFormatter::FormatText(game->capture().Capture(), 80);
    }
    // Runs frames (the window drawing each) until `text` is shown, at most ten real seconds.
    bool WaitFor(const std::string& text) {
        return game->engine().RunUntil(
            [&] {
                window->Pump();
                return Shown().find(text) != std::string::npos;
            },
            10.0);
    }
    // A few frames for the line's animation to settle, then the key, as a player would.
    // Waits until the button can be pressed, then presses it.
    void Press(const char* label) {
        ASSERT_TRUE(game->engine().RunUntil(
            [&] {
                window->Pump();
                return Frontend::ScreenCapture::PressableNamed(game->capture().Capture(), label) !=
                       nullptr;
            },
            10.0))
            << label << "\n"
            << Shown();
        ASSERT_TRUE(game->capture().PressNamed(game->capture().Capture(), label)) << label;
    }
    void Key(char key) {
        for (int frame = 0; frame < 30; ++frame) {
            game->engine().Step(Engine::Engine::kDefaultFrameTime);
            window->Pump();
        }
        ASSERT_TRUE(game->HandleKey(key));
    }

    TestTempFolder temp{"encore-window-real"};
    VirtualDisplay display;
    std::unique_ptr<Frontend::Game> game;
    std::unique_ptr<Gui::GameWindow> window;
};

TEST_F(RealWindowTest, AClickOnAnAnswerInTheWindowTakesTheStoryOn) {
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Frontend::Options options;
    options.dataDir = temp.path().string();
    game = std::make_unique<Frontend::Game>(options);
    ASSERT_EQ(game->Start(), "");
    window = std::make_unique<Gui::GameWindow>(*game);
    ASSERT_TRUE(window->Open()) << window->error();

    // A first start: the sign-in offer declined, then the menu's Continue.
    Press("Not now");
    Press("CONTINUE S3");
    ASSERT_TRUE(WaitFor("nobody's secrets.")) << Shown();
    Key('\r');
    ASSERT_TRUE(WaitFor("let's see who you are.")) << Shown();
    Key('\r');
    // The builder, taken as it comes.
    for (const auto& [shown, button] : {std::pair{"Who is she?", "Choose"},
                                        {"Her hair", "Choose"},
                                        {"Tattoos", "Choose"},
                                        {"Something to wear", "Choose"},
                                        {"Her look", "Confirm"},
                                        {"Her name", "Finish"}}) {
        ASSERT_TRUE(WaitFor(shown)) << Shown();
        Press(button);
    }
    ASSERT_TRUE(WaitFor("far too many mirrors.")) << Shown();
    Key('\r');
    ASSERT_TRUE(WaitFor("1  Nice to meet you, Rafe.")) << Shown();

    // The first answer's centre, where the window shows it.
    const Frontend::Screen screen = game->capture().Capture();
    const Frontend::ScreenItem* answer = screen.ItemWithKey('1');
    ASSERT_NE(answer, nullptr) << Shown();
    const Engine::Rect rect = answer->object->GetComponent<Engine::RectTransform>()->WorldRect();
    int x = 0;
    int y = 0;
    window->EnginePointToWindow(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, x, y);
    const std::string click = "xdotool mousemove --window " + std::to_string(window->NativeId()) +
                              " " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0) << click;

    EXPECT_TRUE(WaitFor("sleeps on the beach.")) << Shown();
    game->Leave(Frontend::Game::Clock::Manual);
}

}  // namespace
