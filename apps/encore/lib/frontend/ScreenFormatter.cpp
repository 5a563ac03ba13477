// Plain-text lines of a screen.
#include "frontend/ScreenFormatter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/widgets/Utf8.h"

namespace Frontend {

namespace {

constexpr int kBarWidth = 20;

std::vector<std::string> CodePoints(std::string_view text) {
    std::vector<std::string> points;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Engine::Utf8::CharacterLength(text, i);
        points.emplace_back(text.substr(i, length));
        i += length;
    }
    return points;
}

// Splits at line breaks, then wraps each line at `width` code points, at a blank when there is
// one in the line's second half.
void AppendWrapped(const std::string& text, int width, std::vector<std::string>& lines) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> points =
            CodePoints(std::string_view(text).substr(start, end - start));
        while (static_cast<int>(points.size()) > width) {
            int cut = width;
            for (int i = width; i > width / 2; --i) {
                if (points[i] == " ") {
                    cut = i;
                    break;
                }
            }
            std::string line;
            for (int i = 0; i < cut; ++i) {
                line += points[i];
            }
            lines.push_back(line);
            points.erase(points.begin(), points.begin() + cut + (points[cut] == " " ? 1 : 0));
        }
        std::string line;
        for (const std::string& p : points) {
            line += p;
        }
        lines.push_back(line);
        if (end == text.size()) {
            return;
        }
        start = end + 1;
    }
}

}  // namespace

std::string ScreenFormatter::LineOf(const ScreenItem& item, int width) {
    switch (item.kind) {
        case ItemKind::Image:
            return fmt::format("[{}: {}]", item.objectName, item.text);
        case ItemKind::Bar: {
            const int filled = static_cast<int>(std::lround(item.fill * kBarWidth));
            return fmt::format("{} [{}{}] {}%", item.text, std::string(filled, '#'),
                               std::string(kBarWidth - filled, '-'),
                               static_cast<int>(std::lround(item.fill * 100)));
        }
        case ItemKind::Button:
            return fmt::format("[{}] {}", item.key != 0 ? item.key : ' ', item.text);
        case ItemKind::Tap:
            return "[Enter] tap to go on";
        case ItemKind::Text:
            break;
    }
    return item.text;
}

std::vector<std::string> ScreenFormatter::Format(const Screen& screen, int width) {
    width = std::max(width, kMinWidth);
    std::vector<std::string> lines;
    bool first = true;
    int layer = 0;
    for (const ScreenItem& item : screen.items) {
        if (item.kind == ItemKind::Tap && item.key == 0) {
            continue;  // covered: Enter would do nothing, so it is not offered
        }
        if (!first && item.layer > layer) {
            lines.push_back(std::string(width, '-'));
        }
        first = false;
        layer = item.layer;
        AppendWrapped(LineOf(item, width), width, lines);
    }
    return lines;
}

std::vector<std::string> ScreenFormatter::Format(const Screen& screen, int width, int height) {
    std::vector<std::string> lines = Format(screen, width);
    if (static_cast<int>(lines.size()) <= height) {
        return lines;
    }
    Screen withoutImages;
    for (const ScreenItem& item : screen.items) {
        if (item.kind != ItemKind::Image) {
            withoutImages.items.push_back(item);
        }
    }
    lines = Format(withoutImages, width);
    const size_t rows = static_cast<size_t>(std::max(height, 0));
    if (lines.size() > rows) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(rows));
    }
    return lines;
}

std::string ScreenFormatter::FormatText(const Screen& screen, int width) {
    std::string text;
    for (const std::string& line : Format(screen, width)) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace Frontend
