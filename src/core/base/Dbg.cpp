/*
 * Sends messages to the platform's log sink, the coloured ones first wrapped in a colour tag by
 * Colored.
 */
#include "core/base/Dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/services/LogSink.h"

namespace {

int Channel(float value) {
    // Clamping first keeps an out-of-range channel within two hex digits; 0.5 gives 127.5, which
    // rounds to 128 and prints as 80.
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void Dbg::Log(std::string_view message) {
    Platform::LogSink::Write(message);
}

void Dbg::Log(std::string_view message, const Engine::Color& col) {
    Platform::LogSink::Write(Colored(message, col));
}

std::string Dbg::Colored(std::string_view message, const Engine::Color& col) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(col.r), Channel(col.g), Channel(col.b));
    std::string text = "<color=#";
    text += hex;
    text += '>';
    text += message;
    text += "</color>";
    return text;
}
