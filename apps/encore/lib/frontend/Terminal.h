// The terminal the game draws in: raw keyboard input without echo, the alternate screen, focus
// reports (terminals that support them say when the window gains or loses focus), and
// whole-screen redraws with plain ANSI escape codes. The terminal is put back as it was when the
// object goes (also after a quit signal, since the frame loop ends normally then).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Frontend {

class Terminal {
public:
    // Enter, as the keyboard sends it in raw mode.
    static constexpr char kEnter = '\r';
    static constexpr char kCtrlC = 3;
    static constexpr char kCtrlZ = 26;

    struct Input {
        std::string keys;             // escape sequences (arrows) are dropped
        std::optional<bool> focused;  // the last focus report, when one came
    };

    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Whether standard input and output are a terminal, without changing it.
    static bool Available();
    // False when standard input or output is not a terminal.
    bool Ok() const { return _ok; }
    int Width() const;
    int Height() const;
    // What was typed since the last call, without waiting.
    Input Read();
    // Gives the terminal back and stops the process as Ctrl-Z does in a shell; returns once the
    // process is continued, with the terminal set up again and the next Draw redrawing all.
    void Suspend();
    // Draws `lines` from the top, cut to the terminal, with `status` on the last row. Nothing is
    // written when the picture has not changed since the last call.
    void Draw(const std::vector<std::string>& lines, const std::string& status);

private:
    void EnterGameMode();
    void LeaveGameMode();

    bool _ok = false;
    bool _rawSet = false;
    std::string _lastFrame;
    struct Saved;
    Saved* _saved = nullptr;
};

}  // namespace Frontend
