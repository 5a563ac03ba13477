// The device's number format, as far as the game depends on it: the decimal separator that
// number-to-text conversions use. Read from the environment's locale on first use; tests and
// front ends can set it.
#pragma once

#include <optional>
#include <string>

namespace Platform {

class Locale {
public:
    // '.' or ',' (or whatever the device's locale uses).
    static char DecimalSeparator();
    // Overrides the separator; none restores the device's own.
    static void SetDecimalSeparator(std::optional<char> separator);

    // `value` with exactly `decimals` digits after the separator, as the device writes it.
    static std::string FormatFixed(double value, int decimals);

private:
    static char DeviceSeparator();
    static std::optional<char>& Override();
};

}  // namespace Platform
