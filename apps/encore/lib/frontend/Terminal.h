// The terminal the game draws in: raw keyboard input without echo, the alternate screen, and
// whole-screen redraws with plain ANSI escape codes. The terminal is put back as it was when the
// object goes (also after a quit signal, since the frame loop ends normally then).
#pragma once

#include <string>
#include <vector>

namespace Frontend {

class Terminal {
public:
    // Enter, as the keyboard sends it in raw mode.
    static constexpr char kEnter = '\r';
    static constexpr char kCtrlC = 3;

    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // False when standard input or output is not a terminal.
    bool Ok() const { return _ok; }
    int Width() const;
    int Height() const;
    // Keys typed since the last call, without waiting. Escape sequences (arrows) are dropped.
    std::string ReadKeys();
    // Draws `lines` from the top, cut to the terminal, with `status` on the last row. Nothing is
    // written when the picture has not changed since the last call.
    void Draw(const std::vector<std::string>& lines, const std::string& status);

private:
    bool _ok = false;
    bool _rawSet = false;
    std::string _lastFrame;
    struct Saved;
    Saved* _saved = nullptr;
};

}  // namespace Frontend
