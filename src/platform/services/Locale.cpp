#include "platform/services/Locale.h"

#include <locale>
#include <stdexcept>

#include <fmt/format.h>

namespace Platform {

char Locale::DecimalSeparator() {
    if (Override()) {
        return *Override();
    }
    static const char device = DeviceSeparator();
    return device;
}

void Locale::SetDecimalSeparator(std::optional<char> separator) {
    Override() = separator;
}

std::string Locale::FormatFixed(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals);
    const char separator = DecimalSeparator();
    if (separator != '.') {
        if (auto dot = text.find('.'); dot != std::string::npos) {
            text[dot] = separator;
        }
    }
    return text;
}

char Locale::DeviceSeparator() {
    // The user's locale from the environment (LANG, LC_NUMERIC); a name the system does not know
    // falls back to the classic point.
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::runtime_error&) {
        return '.';
    }
}

std::optional<char>& Locale::Override() {
    static std::optional<char> separator;
    return separator;
}

}  // namespace Platform
