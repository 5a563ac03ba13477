// The headless script commands.
#include "frontend/ScriptRunner.h"

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>

#include <fmt/format.h>

#include "frontend/QuitRequest.h"
#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "frontend/ScrollKeys.h"
#include "frontend/TextEntry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/services/SandboxAds.h"
#include "platform/services/SandboxStore.h"

namespace Frontend {

namespace {

std::string Trim(const std::string& text) {
    // '\r' is among the characters because std::getline leaves it at the end of each line of a
    // script with Windows line endings.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A number of seconds written in full ("2", "0.5"); none for anything else.
bool ParseSeconds(const std::string& text, double& seconds) {
    // Needed because strtod reads nothing from an empty text and leaves `end` at its start, which
    // is also its end: the test below would take it for a 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    // The whole text must have been read, so "2s" is refused; isfinite refuses "inf" and "nan",
    // which strtod accepts. `seconds` is written even when the result is false.
    return end == text.c_str() + text.size() && std::isfinite(seconds) && seconds >= 0.0;
}

// A picture's name becomes a file name: nothing that leaves the screenshot folder.
bool IsPlainFileName(const std::string& name) {
    // Refusing a leading '.' rules out "." and "..", and the loop below lets no path separator
    // through.
    if (name.empty() || name.size() > 100 || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok =
            std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Waits for a dialogue area that can be pressed, then presses it on the very capture that passed
// the test. After a timeout `screen` holds the last capture, which tells a covered area from a
// missing one.
std::string ScriptRunner::Tap() {
    Screen screen;
    if (WaitFor([](const Screen& s) { return s.TapArea() != nullptr && s.TapArea()->pressable; },
                screen)) {
        return _capture.Press(screen, '\r') ? "" : "the dialogue area took no tap";
    }
    return screen.TapArea() != nullptr ? "the dialogue area stayed covered for " + Seconds()
                                       : "no dialogue area to tap within " + Seconds();
}

std::string ScriptRunner::Answer(const std::string& argument) {
    // Exactly one character, so "10" and "0" are refused at once instead of being waited for.
    const bool digit = argument.size() == 1 && argument[0] >= '1' && argument[0] <= '9';
    if (!digit) {
        return "answer needs a number from 1 to 9";
    }
    const char key = argument[0];
    Screen screen;
    if (WaitFor([key](const Screen& s) { return s.ItemWithKey(key) != nullptr; }, screen)) {
        return _capture.Press(screen, key) ? "" : "answer " + argument + " took no press";
    }
    // The wait looked for an item that takes the key; this looks for a button that merely has it,
    // so the message can say whether the answer was there at all.
    return screen.ButtonWithKey(key) != nullptr
               ? "answer " + argument + " could not be pressed for " + Seconds()
               : "no answer " + argument + " to pick within " + Seconds();
}

// Works like Tap, with any button the name fits. PressableNamed decides when to press, while Named
// serves only to word the failure.
std::string ScriptRunner::Press(const std::string& name) {
    Screen screen;
    if (WaitFor([&](const Screen& s) { return ScreenCapture::PressableNamed(s, name) != nullptr; },
                screen)) {
        return _capture.PressNamed(screen, name) ? "" : "button '" + name + "' took no press";
    }
    return ScreenCapture::Named(screen, name) != nullptr
               ? "button '" + name + "' could not be pressed for " + Seconds()
               : "no button '" + name + "' to press within " + Seconds();
}

// Returns an empty string for success and the reason otherwise; Run prints the reason and stops.
// Commands that act on the screen wait for it to be ready, while the others act on the present
// state.
std::string ScriptRunner::Execute(const std::string& command, const std::string& argument) {
    if (command == "tap") {
        return Tap();
    }
    if (command == "answer") {
        return Answer(argument);
    }
    if (command == "press") {
        return Press(argument);
    }
    if (command == "type") {
        Engine::InputField* field = TextEntry::Focused(_engine);
        // Does not wait for a field: an earlier command must already have put one into editing.
        if (field == nullptr) {
            return "no text field is being edited (press it first)";
        }
        TextEntry::TypeLine(*field, argument);
        return "";
    }
    if (command == "key") {
        ScrollKeys::Arrow arrow;
        if (!ScrollKeys::FromWord(argument.c_str(), arrow)) {
            return "key needs up, down, left or right";
        }
        return ScrollKeys::Apply(_engine, arrow) ? "" : "nothing to scroll with " + argument;
    }
    if (command == "wait") {
        double seconds = 0.0;
        // The limit is kLongestWait, and the message spells it out as 3600, so the two have to be
        // changed together. 0 is allowed.
        if (!ParseSeconds(argument, seconds) || seconds > kLongestWait) {
            return "wait needs a number of seconds from 0 to 3600";
        }
        _engine.RunFor(seconds);
        return "";
    }
    if (command == "expect") {
        Screen screen;
        return WaitFor([&](const Screen& s) { return ShowsInFull(s, argument); }, screen)
                   ? ""
                   : "expected '" + argument + "' within " + Seconds();
    }
    if (command == "expect-not") {
        // Looks once, with no waiting, and also counts items that are not complete, so a text is
        // reported even while its item is unfinished.
        return ShowsAtAll(_capture.Capture(), argument) ? "'" + argument + "' is on the screen"
                                                        : "";
    }
    if (command == "screen") {
        return "";  // the screen follows every command
    }
    if (command == "screenshot") {
        if (!IsPlainFileName(argument)) {
            return "screenshot needs a name of letters, digits, '_', '-' and '.'";
        }
        // The callback is optional: a front end that sets none gets a failure message instead of a
        // call to an empty std::function, which would throw.
        return _screenshot ? _screenshot(argument) : "this front end cannot draw pictures";
    }
    if (command == "store") {
        return SetStoreOutcome(argument);
    }
    if (command == "ads") {
        Platform::SandboxAds* ads = Platform::SandboxAds::Active();
        // Both the provider and the word are checked before anything is set, so a misspelt word
        // leaves the setting as it was.
        if (ads == nullptr || (argument != "offline" && argument != "online")) {
            return "ads needs offline or online (and the sandbox ad provider)";
        }
        ads->SetLoadFailures(argument == "offline");
        return "";
    }
    if (command == "quit") {
        // Set before the callback runs. Run looks at this flag to read no further line, run no
        // further frame and not call _quit a second time.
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

// Each check takes a fresh capture into the caller's `screen`, so on return it holds the last one
// tested, whether `ready` accepted it or the time ran out. Callers use it for both the press and
// the failure message.
bool ScriptRunner::WaitFor(const std::function<bool(const Screen&)>& ready, Screen& screen) {
    return _engine.RunUntil(
        [&] {
            screen = _capture.Capture();
            return ready(screen);
        },
        _waitSeconds);
}

std::string ScriptRunner::Seconds() const {
    // {:g} drops needless zeros: 10.0 becomes "10 s" and 0.5 stays "0.5 s".
    return fmt::format("{:g} s", _waitSeconds);
}

// Searches each complete item's own text first, because the layout wraps at 80 columns and would
// break up a long sentence. The layout is searched next for what only it contains, such as "With
// you: " or a speaker in capitals. Items that are not complete are left out of both.
bool ScriptRunner::ShowsInFull(const Screen& screen, const std::string& text) {
    Screen typed;
    for (const ScreenItem& item : screen.items) {
        if (!item.complete) {
            continue;
        }
        if (item.text.find(text) != std::string::npos) {
            return true;
        }
        typed.items.push_back(item);
    }
    return ScreenFormatter::FormatText(typed, kScreenWidth).find(text) != std::string::npos;
}

// The same two searches as ShowsInFull, but over all items, complete or not.
bool ScriptRunner::ShowsAtAll(const Screen& screen, const std::string& text) {
    for (const ScreenItem& item : screen.items) {
        if (item.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return ScreenFormatter::FormatText(screen, kScreenWidth).find(text) != std::string::npos;
}

int ScriptRunner::Run(std::istream& script, std::ostream& transcript) {
    std::string line;
    int status = 0;
    // The flag is tested first, so once the game has been left no further line is taken from the
    // script.
    while (!_quitted && std::getline(script, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Split at the first blank, with the rest trimmed: "answer   3" gives "answer" and "3".
        // Without a blank, substr(0, npos) is the whole line and the argument is empty. Later
        // blanks stay in the argument, as "press" and "expect" need.
        const size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? "" : Trim(line.substr(blank));
        if (command == "kill") {
            // Gone at once, as a killed game: no quit notice, nothing saved on the way out.
            transcript << "> kill" << std::endl;
            // SIGKILL cannot be caught and ends the process without flushing streams, so the line
            // above is written with std::endl; with "\n" it could be lost.
            std::raise(SIGKILL);
        }
        const std::string failure = Execute(command, argument);
        // Asked after every command, as a press may have made the game want to leave. The flag
        // keeps _quit from running twice after the quit command.
        if (!_quitted && QuitRequest::Requested()) {  // the game's own Quit button
            _quitted = true;
            _quit();
        }
        // The frame comes before the capture below, so the transcript shows what the command led
        // to. After quitting no frame may run.
        if (!_quitted) {
            _engine.Step(Engine::Engine::kDefaultFrameTime);
        }
        transcript << "> " << line << "\n";
        if (!failure.empty()) {
            transcript << "FAILED: " << failure << "\n";
            status = 1;
            // Leaves the loop rather than returning, so that a failed run also quits the game
            // below.
            break;
        }
        if (!_quitted) {
            transcript << ScreenFormatter::FormatText(_capture.Capture(), kScreenWidth) << "\n";
        }
    }
    // Reached at the end of the script and after a failure; skipped if a command has already quit,
    // so _quit runs once per run.
    if (!_quitted) {
        _quitted = true;
        _quit();
    }
    return status;
}

}  // namespace Frontend
