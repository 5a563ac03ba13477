/*
 * Keeps a label's characters and geometry in step with its text and style. Each setter stores its
 * value and calls Rebuild, which parses the markup into fresh characters; Layout then places them,
 * and ResetGeometry copies the result into the editable vertices and colours. A setter call
 * therefore discards what effects wrote there, even when the value is unchanged.
 */
#include "platform/engine/widgets/Text.h"

#include <algorithm>

#include "platform/engine/widgets/RichTextParser.h"

namespace Engine {

namespace {
constexpr float kAdvancePerSize = 0.5f;
constexpr float kLineHeightPerFontSize = 1.2f;
}  // namespace

void Text::SetText(std::string_view text) {
    _text = std::string(text);
    Rebuild();
}

void Text::SetFontSize(float size) {
    _fontSize = size;
    Rebuild();
}

void Text::SetColor(const Color& color) {
    _color = color;
    Rebuild();
}

void Text::SetWrapWidth(float width) {
    _wrapWidth = width;
    Rebuild();
}

void Text::SetRichText(bool enabled) {
    _richText = enabled;
    Rebuild();
}

int Text::visibleCharacterCount() const {
    return std::clamp(maxVisibleCharacters, 0, characterCount());
}

std::string Text::VisibleText() const {
    std::string out;
    const int count = visibleCharacterCount();
    for (int i = 0; i < count; ++i) {
        out += _characters[i].character;
    }
    return out;
}

void Text::Rebuild() {
    std::vector<StyledCharacter> styled =
        RichTextParser::Parse(_text, _color, _fontSize, _richText);
    // References into characters() do not survive a rebuild.
    _characters.clear();
    _characters.reserve(styled.size());
    _plain.clear();
    for (StyledCharacter& s : styled) {
        _plain += s.character;
        CharacterInfo info;
        info.isVisible = s.character != " " && s.character != "\n" && s.character != "\t";
        info.character = std::move(s.character);
        info.color = s.color;
        info.size = s.size;
        info.bold = s.bold;
        info.italic = s.italic;
        _characters.push_back(std::move(info));
    }
    Layout();
}

void Text::Layout() {
    const float lineHeight = _fontSize * kLineHeightPerFontSize;
    float x = 0.0f;
    int line = 0;
    for (CharacterInfo& c : _characters) {
        const bool lineBreak = c.character == "\n";
        const float advance = lineBreak ? 0.0f : c.size * kAdvancePerSize;
        // The x > 0 test keeps a character wider than the wrap width on its line instead of
        // leaving an empty line before it. At size 36 each advance is 18, so with a wrap width of
        // 50 the third character would reach 54 and wraps.
        if (_wrapWidth > 0.0f && x > 0.0f && x + advance > _wrapWidth) {
            x = 0.0f;
            ++line;
        }
        // Characters on a line share this bottom, and larger ones grow upwards from it. At font
        // size 36 the first line has its bottom at -36, the second at -79.2.
        const float bottom = -static_cast<float>(line) * lineHeight - _fontSize;
        const float top = bottom + c.size;
        c.line = line;
        c.layoutVertices = {Vector3{x, bottom, 0.0f}, Vector3{x, top, 0.0f},
                            Vector3{x + advance, top, 0.0f}, Vector3{x + advance, bottom, 0.0f}};
        x += advance;
        if (lineBreak) {
            x = 0.0f;
            ++line;
        }
    }
    // A trailing line break opens one more line, so "a\n" counts 2.
    _lineCount = _characters.empty() ? 0 : line + 1;
    ResetGeometry();
}

void Text::ResetGeometry() {
    for (CharacterInfo& c : _characters) {
        c.vertices = c.layoutVertices;
        c.colors.fill(c.color);
    }
    MarkGeometryChanged();
}

}  // namespace Engine
