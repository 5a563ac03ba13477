// Raw mode with termios, size with TIOCGWINSZ, output with ANSI escape codes.
#include "frontend/Terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace Frontend {

struct Terminal::Saved {
    termios attributes{};
    struct sigaction resizeAction {};
};

namespace {

std::atomic<bool> gResized{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnResizeSignal(int) {
    gResized.store(true);
}

void WriteAll(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

winsize SizeOf() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        size.ws_col = 80;
        size.ws_row = 24;
    }
    return size;
}

}  // namespace

bool Terminal::Available() {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

Terminal::Terminal() {
    _ok = Available();
    if (!_ok) {
        return;
    }
    _saved = new Saved;
    _rawSet = tcgetattr(STDIN_FILENO, &_saved->attributes) == 0;
    EnterGameMode();
}

Terminal::~Terminal() {
    if (!_ok) {
        return;
    }
    LeaveGameMode();
    delete _saved;
}

void Terminal::EnterGameMode() {
    struct sigaction resize {};
    resize.sa_handler = OnResizeSignal;
    sigemptyset(&resize.sa_mask);
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, &_saved->resizeAction);
    if (_rawSet) {
        termios raw = _saved->attributes;
        // Ctrl-C and Ctrl-Z arrive as keys (ISIG off), so they go through the game's own paths.
        raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~(IXON | ICRNL);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    WriteAll("\x1b[?1049h\x1b[?25l\x1b[?1004h");
    Resized();
}

void Terminal::Resized() {
    gResized.store(false);
    const winsize size = SizeOf();
    _width = size.ws_col;
    _height = size.ws_row;
    _lastFrame.clear();
    _clearNext = true;
}

void Terminal::LeaveGameMode() {
    WriteAll("\x1b[0m\x1b[?1004l\x1b[?25h\x1b[?1049l");
    if (_rawSet) {
        tcsetattr(STDIN_FILENO, TCSANOW, &_saved->attributes);
    }
    sigaction(SIGWINCH, &_saved->resizeAction, nullptr);
}

void Terminal::Suspend() {
    if (!_ok) {
        return;
    }
    LeaveGameMode();
    raise(SIGTSTP);  // returns when the shell continues the process
    EnterGameMode();
}

Terminal::Input Terminal::Read() {
    if (gResized.load()) {
        Resized();
    }
    std::string bytes;
    char buffer[64];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    // Escape sequences: ESC, an optional '[' or 'O', parameters, a final byte. "ESC [ I" and
    // "ESC [ O" are focus reports, "ESC [ D" and "ESC [ C" (or "ESC O D", "ESC O C") the left and
    // right arrows; the others are dropped.
    Input input;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 0x1b) {
            input.keys += bytes[i];
            continue;
        }
        if (i + 1 >= bytes.size() || (bytes[i + 1] != '[' && bytes[i + 1] != 'O')) {
            continue;
        }
        const size_t open = i + 1;
        i = open;
        while (i + 1 < bytes.size() && !(bytes[i + 1] >= '@' && bytes[i + 1] <= '~')) {
            ++i;
        }
        ++i;
        if (i < bytes.size() && i == open + 1 && bytes[open] == '[' &&
            (bytes[i] == 'I' || bytes[i] == 'O')) {
            input.focused = bytes[i] == 'I';
        }
        if (i < bytes.size() && i == open + 1 && (bytes[i] == 'D' || bytes[i] == 'C')) {
            input.keys += bytes[i] == 'D' ? kLeft : kRight;
        }
    }
    return input;
}

void Terminal::Draw(const std::vector<std::string>& lines, const std::string& status) {
    std::string frame = _clearNext ? "\x1b[2J\x1b[H" : "\x1b[H";
    const int rows = std::max(0, _height - 1);
    for (int row = 0; row < rows; ++row) {
        if (row < static_cast<int>(lines.size())) {
            frame += lines[row];
        }
        frame += "\x1b[K\r\n";
    }
    // A status wider than the last row would wrap and scroll the whole picture up.
    frame += "\x1b[7m" + status.substr(0, static_cast<size_t>(_width)) + "\x1b[0m\x1b[K";
    if (frame == _lastFrame) {
        return;
    }
    _lastFrame = frame;
    _clearNext = false;
    WriteAll(frame);
}

}  // namespace Frontend
