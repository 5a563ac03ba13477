// Start-up, the terminal loop and the headless run.
#include "frontend/Game.h"

#include <cstdlib>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <istream>

#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/flow/GameScenes.h"
#include "core/flow/GuestId.h"
#include "frontend/EmbeddedServer.h"
#include "frontend/LogFile.h"
#include "frontend/QuitRequest.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "frontend/ScriptRunner.h"
#include "frontend/ScrollKeys.h"
#include "frontend/Terminal.h"
#include "frontend/TextEntry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/SandboxIdentity.h"

namespace Frontend {

namespace {

constexpr const char* kStatusLine =
    " Enter/space: go on   digits: answers   letters: buttons   arrows: turn, scroll   q: quit";

// Whether requests to the backend are still waiting for their answers.
bool RequestsPending() {
    const NewInternetManager* server = NewInternetManager::Peek();
    return server != nullptr && !server->queueOfRequests.empty();
}

std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

}  // namespace

Game::Game(Options options) : _options(std::move(options)) {}

Game::~Game() {
    // The engine's objects may still talk to the backend while they go: stop it last.
    _capture.reset();
    _engine.reset();
    _server.reset();
    _log.reset();
    if (!_newPlayerDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_newPlayerDirectory, ignored);
    }
}

std::string Game::MakeNewPlayerDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "encore-new-player-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return "cannot make a data directory for the new player: " +
               std::string(std::strerror(errno));
    }
    _newPlayerDirectory = pattern;
    return "";
}

std::string Game::Start() {
    QuitRequest::InstallSignalHandlers();
    _launch.dataDirectory = _options.DataDirectory();
    if (_options.newPlayer) {
        if (std::string error = MakeNewPlayerDirectory(); !error.empty()) {
            return error;
        }
        _launch.dataDirectory = _newPlayerDirectory;
    }
    if (!_options.episode.empty()) {
        _launch.jump = Flow::StoryJump::Parse(_options.episode, _options.build);
    }
    Platform::DataDirectory::SetRoot(_launch.dataDirectory);
    _log = std::make_unique<LogFile>(Platform::DataDirectory::Root(), _options.verbose);
    if (!_log->error().empty()) {
        return _log->error();
    }
    Platform::AnalyticsLog::ResetShared();
    Flow::GuestId::Read(_launch);
    ReadKeySettings();

    if (_options.serverUrl.empty()) {
        _server = std::make_unique<EmbeddedServer>();
        const std::string content = _options.contentDir.empty()
                                        ? EmbeddedServer::DefaultContentFolder()
                                        : _options.contentDir;
        // Without it every download fails, which the game could only report as a server fault.
        if (std::string problem = EmbeddedServer::ContentFolderProblem(content); !problem.empty()) {
            return problem;
        }
        if (_launch.signInKey.empty()) {
            // The embedded backend and this game share a key of this run: tokens are signed anew
            // at every start, so none needs to outlive it.
            _launch.signInKey = Platform::SandboxIdentity::GenerateKey();
        }
        if (std::string error =
                _server->Start(_launch.dataDirectory, content, _options.verbose, _launch.signInKey);
            !error.empty()) {
            Dbg::Log("Encore: " + error, Dbg::Red);
            return error;
        }
        _launch.serverUrl = _server->BaseUrl();
    } else {
        _launch.serverUrl = WithoutTrailingSlash(_options.serverUrl);
    }
    Dbg::Log("Encore: backend " + _launch.serverUrl + ", guest " + _launch.guestId);

    _engine = std::make_unique<Engine::Engine>();
    _engine->SetTargetFrameRate(60);
    _capture = std::make_unique<ScreenCapture>(*_engine);
    const std::string first = Flow::RegisterGameScenes(*_engine, _launch);
    _engine->scenes().LoadScene(first);
    _engine->Step(Engine::Engine::kDefaultFrameTime);  // the load takes effect at a frame's end
    return "";
}

void Game::ReadKeySettings() {
    // Keys are settings of the environment, never of the command line (which any local user can
    // read) and never built in.
    if (const char* key = std::getenv("ENCORE_SIGN_IN_KEY"); key != nullptr) {
        _launch.signInKey = key;
    }
    const char* logKey = std::getenv("ENCORE_PRODUCT_LOG_KEY");
    // The log is written locally only; without a service key it is still started, as "local".
    _launch.productLogKey = logKey != nullptr && *logKey != '\0' ? logKey : "local";
}

bool Game::HandleKey(char key) {
    if (key == Terminal::kCtrlC) {
        return false;
    }
    // While a name is typed, 'q' is a letter of it.
    if (Engine::InputField* field = TextEntry::Focused(*_engine)) {
        TextEntry::Key(*field, key);
        return true;
    }
    if (key == 'q' || key == 'Q') {
        return false;
    }
    // Left and right turn a carousel (its arrow buttons) when one is on screen, else they page
    // the scroller on top; up and down roll the wheel.
    if (ScrollKeys::Arrow arrow; ScrollKeys::FromKey(key, arrow)) {
        const bool sideways = arrow == ScrollKeys::Arrow::Left || arrow == ScrollKeys::Arrow::Right;
        const std::string button = arrow == ScrollKeys::Arrow::Left ? "<" : ">";
        if (!sideways || !_capture->PressNamed(_capture->Capture(), button)) {
            ScrollKeys::Apply(*_engine, arrow);
        }
        return true;
    }
    // Caps lock on still presses the buttons.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    _capture->Press(_capture->Capture(), lower);
    return true;
}

void Game::Leave(Clock clock) {
    if (_left) {
        return;
    }
    _left = true;
    Dbg::Log("Encore: quitting");
    _engine->SendApplicationQuit();
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitDrainSeconds);
    // At least one frame, for the work the quit notice posted.
    bool first = true;
    const auto keepRunning = [&] {
        const bool more = first || (RequestsPending() && std::chrono::steady_clock::now() < until);
        first = false;
        return more;
    };
    if (clock == Clock::Real) {
        _engine->RunRealTime(keepRunning);
        return;
    }
    // The manual clock: frames a millisecond of real time apart, since answers arrive in real time.
    _engine->RunUntil([&] { return !keepRunning(); }, kQuitDrainSeconds);
}

std::vector<std::string> Game::Picture(int width, int height) {
    // One row is the status line.
    const int rows = height - 1;
    if (width < ScreenFormatter::kMinWidth || rows < ScreenFormatter::kMinHeight) {
        return ScreenFormatter::TooSmall(width, height, ScreenFormatter::kMinHeight + 1);
    }
    return ScreenFormatter::Format(_capture->Capture(), width, rows);
}

void Game::Suspend(Terminal& terminal) {
    _engine->SendApplicationPause(true);
    terminal.Suspend();
    _engine->SendApplicationPause(false);
}

int Game::RunInTerminal() {
    Terminal terminal;
    if (!terminal.Ok()) {
        return 2;
    }
    // Keys are read and the screen drawn once per frame, after the frame's work. After a
    // suspension the loop starts again, so that the stopped time is not one frame's time.
    bool resumed = true;
    while (resumed) {
        resumed = false;
        _engine->RunRealTime([&] {
            const Terminal::Input input = terminal.Read();
            if (input.focused.has_value()) {
                _engine->SendApplicationFocus(*input.focused);
            }
            for (char key : input.keys) {
                if (key == Terminal::kCtrlZ) {
                    Suspend(terminal);
                    resumed = true;
                } else if (!HandleKey(key)) {
                    QuitRequest::Request();
                }
            }
            if (QuitRequest::Requested() || resumed) {
                return false;
            }
            terminal.Draw(Picture(terminal.Width(), terminal.Height()), kStatusLine);
            return true;
        });
        resumed = resumed && !QuitRequest::Requested();
    }
    Leave(Clock::Real);
    return 0;
}

int Game::RunScript(std::istream& script, std::ostream& transcript) {
    ScriptRunner runner(*_engine, *_capture, [this] { Leave(Clock::Manual); });
    runner.SetScreenshotWriter(_screenshot);
    return runner.Run(script, transcript);
}

}  // namespace Frontend
