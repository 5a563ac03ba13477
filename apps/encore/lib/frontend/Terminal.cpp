// Raw mode with termios, size with TIOCGWINSZ, output with ANSI escape codes.
#include "frontend/Terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Frontend {

struct Terminal::Saved {
    termios attributes{};
};

namespace {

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

Terminal::Terminal() {
    _ok = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    if (!_ok) {
        return;
    }
    _saved = new Saved;
    if (tcgetattr(STDIN_FILENO, &_saved->attributes) == 0) {
        termios raw = _saved->attributes;
        // Ctrl-C arrives as a key (ISIG off), so it leaves through the same clean path as q.
        raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~(IXON | ICRNL);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        _rawSet = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    WriteAll("\x1b[?1049h\x1b[?25l\x1b[2J");
}

Terminal::~Terminal() {
    if (!_ok) {
        return;
    }
    WriteAll("\x1b[0m\x1b[?25h\x1b[?1049l");
    if (_rawSet) {
        tcsetattr(STDIN_FILENO, TCSANOW, &_saved->attributes);
    }
    delete _saved;
}

int Terminal::Width() const { return SizeOf().ws_col; }
int Terminal::Height() const { return SizeOf().ws_row; }

std::string Terminal::ReadKeys() {
    std::string keys;
    char buffer[64];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        keys.append(buffer, static_cast<size_t>(n));
    }
    // Drop escape sequences: ESC, an optional '[' or 'O', parameters, a final letter.
    std::string plain;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != 0x1b) {
            plain += keys[i];
            continue;
        }
        if (i + 1 < keys.size() && (keys[i + 1] == '[' || keys[i + 1] == 'O')) {
            ++i;
            while (i + 1 < keys.size() && !(keys[i + 1] >= '@' && keys[i + 1] <= '~')) {
                ++i;
            }
            ++i;
        }
    }
    return plain;
}

void Terminal::Draw(const std::vector<std::string>& lines, const std::string& status) {
    const int height = Height();
    std::string frame = "\x1b[H";
    const int rows = std::max(0, height - 1);
    for (int row = 0; row < rows; ++row) {
        if (row < static_cast<int>(lines.size())) {
            frame += lines[row];
        }
        frame += "\x1b[K\r\n";
    }
    frame += "\x1b[7m" + status + "\x1b[0m\x1b[K";
    if (frame == _lastFrame) {
        return;
    }
    _lastFrame = frame;
    WriteAll(frame);
}

}  // namespace Frontend
