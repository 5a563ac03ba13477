// Reading the decimal numbers that the storage keeps inside texts ("episode 12", "s3", the
// passed-episodes list): surrounding blanks and a sign are allowed, anything else is none.
#pragma once

#include <optional>
#include <string_view>

class DecimalText {
public:
    static std::optional<int> Parse(std::string_view text);
};
