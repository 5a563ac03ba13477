// The headless script commands.
#include "frontend/ScriptRunner.h"

#include <cmath>
#include <csignal>
#include <cstdlib>

#include "frontend/QuitRequest.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "platform/engine/Engine.h"
#include "platform/services/SandboxAds.h"
#include "platform/services/SandboxStore.h"

namespace Frontend {

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A number of seconds written in full ("2", "0.5"); none for anything else.
bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(seconds) && seconds >= 0.0;
}

}  // namespace

std::string ScriptRunner::Execute(const std::string& command, const std::string& argument) {
    const Screen screen = _capture.Capture();
    if (command == "tap") {
        return _capture.Press(screen, '\r') ? "" : "no dialogue area to tap";
    }
    if (command == "answer") {
        const bool digit = argument.size() == 1 && argument[0] >= '1' && argument[0] <= '9';
        if (!digit) {
            return "answer needs a number from 1 to 9";
        }
        return _capture.Press(screen, argument[0]) ? "" : "no answer " + argument + " to pick";
    }
    if (command == "press") {
        return _capture.PressNamed(screen, argument) ? "" : "no button '" + argument + "' to press";
    }
    if (command == "type") {
        return _capture.Type(screen, argument) ? "" : "no text field to type into";
    }
    if (command == "wait") {
        double seconds = 0.0;
        if (!ParseSeconds(argument, seconds) || seconds > kLongestWait) {
            return "wait needs a number of seconds from 0 to 3600";
        }
        _engine.RunFor(seconds);
        return "";
    }
    if (command == "expect") {
        return WaitUntilShown(argument) ? "" : "expected '" + argument + "'";
    }
    if (command == "store") {
        return SetStoreOutcome(argument);
    }
    if (command == "ads") {
        Platform::SandboxAds* ads = Platform::SandboxAds::Active();
        if (ads == nullptr || (argument != "offline" && argument != "online")) {
            return "ads needs offline or online (and the sandbox ad provider)";
        }
        ads->SetLoadFailures(argument == "offline");
        return "";
    }
    if (command == "quit") {
        _quitted = true;
        _quit();
        return "";
    }
    return "unknown command '" + command + "'";
}

std::string ScriptRunner::SetStoreOutcome(const std::string& outcome) {
    Platform::SandboxStore* store = Platform::SandboxStore::Active();
    if (store == nullptr) {
        return "store needs the sandbox store";
    }
    if (outcome == "succeed") {
        store->SetOutcome(Platform::SandboxOutcome::Succeed);
    } else if (outcome == "decline") {
        store->SetOutcome(Platform::SandboxOutcome::Decline);
    } else if (outcome == "hold") {
        store->SetOutcome(Platform::SandboxOutcome::Hold);
    } else {
        return "store needs succeed, decline or hold";
    }
    return "";
}

bool ScriptRunner::WaitUntilShown(const std::string& text) {
    return _engine.RunUntil(
        [&] {
            const std::string shown = ScreenFormatter::FormatText(_capture.Capture(), kScreenWidth);
            return shown.find(text) != std::string::npos;
        },
        _expectSeconds);
}

int ScriptRunner::Run(std::istream& script, std::ostream& transcript) {
    std::string line;
    int status = 0;
    while (!_quitted && std::getline(script, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? "" : Trim(line.substr(blank));
        if (command == "kill") {
            // Gone at once, as a killed game: no quit notice, nothing saved on the way out.
            transcript << "> kill" << std::endl;
            std::raise(SIGKILL);
        }
        const std::string failure = Execute(command, argument);
        if (!_quitted && QuitRequest::Requested()) {  // the game's own Quit button
            _quitted = true;
            _quit();
        }
        if (!_quitted) {
            _engine.Step(Engine::Engine::kDefaultFrameTime);
        }
        transcript << "> " << line << "\n";
        if (!failure.empty()) {
            transcript << "FAILED: " << failure << "\n";
            status = 1;
            break;
        }
        if (!_quitted) {
            transcript << ScreenFormatter::FormatText(_capture.Capture(), kScreenWidth) << "\n";
        }
    }
    if (!_quitted) {
        _quitted = true;
        _quit();
    }
    return status;
}

}  // namespace Frontend
