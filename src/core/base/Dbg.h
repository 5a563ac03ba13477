// Logging. Always on. Messages name their source as "[Class] :: Operation :: text"; a coloured
// message is wrapped as "<color=#RRGGBB>text</color>" so that log readers can colour it.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Color.h"

class Dbg {
public:
    // The colours the game uses: starts and waits, success, failure, information, dumps.
    static constexpr Engine::Color Yellow = Engine::Color::FromHex(0xFFEB04);
    static constexpr Engine::Color Green = Engine::Color::FromHex(0x00FF00);
    static constexpr Engine::Color Red = Engine::Color::FromHex(0xFF0000);
    static constexpr Engine::Color Cyan = Engine::Color::FromHex(0x00FFFF);
    static constexpr Engine::Color Magenta = Engine::Color::FromHex(0xFF00FF);

    static void Log(std::string_view message);
    static void Log(std::string_view message, const Engine::Color& col);

    template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view>) static void Log(const T& value) {
        Log(std::string_view(ToText(value)));
    }
    template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view>) static void Log(
        const T& value, const Engine::Color& col) {
        Log(std::string_view(ToText(value)), col);
    }

    // "<color=#RRGGBB>message</color>", each channel rounded from 0..1 to 0..255.
    static std::string Colored(std::string_view message, const Engine::Color& col);

private:
    template <typename T>
    static std::string ToText(const T& value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
};
