/*
 * Steps through UTF-8 text one character at a time. CharacterLength never returns less than 1, so
 * the loops that advance by it come to an end.
 */
#include "platform/engine/widgets/Utf8.h"

namespace Engine::Utf8 {

namespace {
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// A stray continuation byte or an invalid lead byte falls through to 1.
size_t DeclaredLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}
}  // namespace

size_t CharacterLength(std::string_view text, size_t offset) {
    const size_t length = DeclaredLength(static_cast<unsigned char>(text[offset]));
    // A three-byte lead with just one byte after it counts as a single malformed byte.
    if (offset + length > text.size()) {
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[offset + i]))) {
            return 1;
        }
    }
    return length;
}

size_t CountCharacters(std::string_view text) {
    size_t count = 0;
    for (size_t offset = 0; offset < text.size(); offset += CharacterLength(text, offset)) {
        ++count;
    }
    return count;
}

// The result is a view into the caller's text, cut on a character boundary.
std::string_view Prefix(std::string_view text, size_t count) {
    size_t offset = 0;
    for (size_t i = 0; i < count && offset < text.size(); ++i) {
        offset += CharacterLength(text, offset);
    }
    return text.substr(0, offset);
}

}  // namespace Engine::Utf8
