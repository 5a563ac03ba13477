// The terminal the game draws in: raw keyboard input without echo, the alternate screen, focus
// reports (terminals that support them say when the window gains or loses focus), and
// whole-screen redraws with plain ANSI escape codes. The terminal is put back as it was when the
// object goes (also after a quit signal, since the frame loop ends normally then).
//
// The size is read once and again after each SIGWINCH; the first Draw after a resize clears the
// screen, since terminals differ in what they keep of the old picture when the window changes.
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
    // The left and right arrow keys, as Read reports them.
    static constexpr char kLeft = '<';
    static constexpr char kRight = '>';

    struct Input {
        std::string keys;             // escape sequences are dropped, but arrows left and right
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
    int Width() const { return _width; }
    int Height() const { return _height; }
    // What was typed since the last call, without waiting. Takes in a resize since the last call.
    Input Read();
    // Gives the terminal back and stops the process as Ctrl-Z does in a shell; returns once the
    // process is continued, with the terminal set up again and the next Draw redrawing all.
    void Suspend();
    // Draws `lines` from the top, cut to the terminal's height, with `status` on the last row, cut
    // to its width (the lines are expected to fit it). Nothing is written when the picture has
    // not changed since the last call.
    void Draw(const std::vector<std::string>& lines, const std::string& status);

private:
    void EnterGameMode();
    void LeaveGameMode();
    // Reads the size; the next Draw clears the screen and draws everything.
    void Resized();

    bool _ok = false;
    int _width = 80;
    int _height = 24;
    bool _clearNext = true;
    bool _rawSet = false;
    std::string _lastFrame;
    struct Saved;
    Saved* _saved = nullptr;
};

}  // namespace Frontend
