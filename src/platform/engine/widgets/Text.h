// A rich-text label. It keeps the text as written (with markup), its plain characters, a simple
// layout with four corner vertices and colours per character, and how many characters are shown.
//
// Markup: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>, <b> ... </b>, <i> ... </i>,
// <size=N> or <size=N%> ... </size>. A tag that does not parse is shown as typed; a closing tag
// with nothing open is dropped. A character is one UTF-8 code point, and every character of the
// plain text counts (blanks and line breaks too), so `maxVisibleCharacters` counts the way a
// typewriter reveals.
//
// Layout, deliberately simple: each character is a box of its size in height and half its size in
// width; lines are 1.2 font sizes apart and break at "\n" or where a character would cross
// `wrapWidth` (0: no wrapping). Local space, origin at the top-left, y up, so lines go down to
// negative y. Corner order: bottom-left, top-left, top-right, bottom-right.
//
// Effects (typewriter, wobbling letters) write `characters()[i].vertices` and `.colors` in place
// and call MarkGeometryChanged() so front ends redraw; ResetGeometry() restores the layout.
// Changing the text, size, colour or wrap width lays the text out again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class Text : public Component {
public:
    static constexpr int kAllCharacters = 99999;

    struct CharacterInfo {
        std::string character;  // the UTF-8 bytes of one code point
        int line = 0;
        float size = 0.0f;
        bool bold = false;
        bool italic = false;
        bool isVisible = false;  // draws something: not a blank or a line break
        Color color;             // as laid out
        std::array<Vector3, 4> layoutVertices{};
        std::array<Vector3, 4> vertices{};
        std::array<Color, 4> colors{};
    };

    // Where the lines sit in the widget's rectangle, for front ends that draw it.
    enum class Alignment { UpperLeft = 0, MiddleCenter = 4 };

    // How many characters are shown, from the first; the rest stay laid out but hidden.
    int maxVisibleCharacters = kAllCharacters;
    Alignment alignment = Alignment::UpperLeft;
    bool raycastTarget = true;

    const std::string& text() const { return _text; }
    void SetText(std::string_view text);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size);
    const Color& color() const { return _color; }
    void SetColor(const Color& color);
    float wrapWidth() const { return _wrapWidth; }
    void SetWrapWidth(float width);
    bool richText() const { return _richText; }
    void SetRichText(bool enabled);

    // The characters without markup.
    const std::string& plainText() const { return _plain; }
    int characterCount() const { return static_cast<int>(_characters.size()); }
    // min(maxVisibleCharacters, characterCount()), never negative.
    int visibleCharacterCount() const;
    // The shown prefix of the plain text.
    std::string VisibleText() const;
    int lineCount() const { return _lineCount; }

    std::vector<CharacterInfo>& characters() { return _characters; }
    const std::vector<CharacterInfo>& characters() const { return _characters; }
    // Puts every character's vertices and colours back as laid out.
    void ResetGeometry();
    void MarkGeometryChanged() { ++_geometryVersion; }
    // Grows whenever the geometry changed; front ends redraw when it differs from the last seen.
    uint64_t geometryVersion() const { return _geometryVersion; }

private:
    void Rebuild();
    void Layout();

    std::string _text;
    std::string _plain;
    float _fontSize = 36.0f;
    Color _color = Color::White();
    float _wrapWidth = 0.0f;
    bool _richText = true;
    int _lineCount = 0;
    std::vector<CharacterInfo> _characters;
    uint64_t _geometryVersion = 0;
};

}  // namespace Engine
