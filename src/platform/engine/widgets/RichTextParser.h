// Splits rich text into styled characters for Text: one entry per UTF-8 code point of the plain
// text with the colour, size, bold and italic in force there. See Text.h for the markup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"

namespace Engine {

struct StyledCharacter {
    std::string character;
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
};

class RichTextParser {
public:
    // `richText` false takes every character literally.
    static std::vector<StyledCharacter> Parse(std::string_view text, const Color& baseColor,
                                              float baseSize, bool richText);

private:
    struct State;
    // Applies the tag at text[offset] ('<') and returns its length, or 0 when it is not a tag.
    static size_t ApplyTag(std::string_view text, size_t offset, State& state);
};

}  // namespace Engine
