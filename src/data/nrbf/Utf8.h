// Strict UTF-8 checks for the strings of the binary format. .NET decodes them strictly (an
// ill-formed sequence is an error), so the reader rejects what .NET rejects, and the writer never
// produces a string .NET could not read back.
#pragma once

#include <string>
#include <string_view>

namespace Nrbf {

class Utf8 {
public:
    // True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
    // U+10FFFF, no truncated sequence.
    static bool IsValid(std::string_view text);

    // `text` with every ill-formed subsequence replaced by U+FFFD (one per maximal subpart, as
    // .NET's own encoder does); well-formed text comes back unchanged.
    static std::string Sanitized(std::string_view text);

private:
    // Length of the well-formed sequence starting at `at`, or 0 if it is ill-formed; `bad` is then
    // the length of the maximal ill-formed subpart to replace.
    static std::size_t SequenceLength(std::string_view text, std::size_t at, std::size_t& bad);
};

}  // namespace Nrbf
