// UTF-8 helpers for widgets that count characters (text layout, input limits). A character is one
// code point; a malformed byte counts as one character of its own, so bad input never overruns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

// Bytes of the character that starts at `text[offset]` (1 for a malformed or truncated sequence).
// The caller guarantees offset < text.size().
size_t CharacterLength(std::string_view text, size_t offset);

size_t CountCharacters(std::string_view text);

// The first `count` characters of `text` (all of it when it has fewer).
std::string_view Prefix(std::string_view text, size_t count);

}  // namespace Engine::Utf8
