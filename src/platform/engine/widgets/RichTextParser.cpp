/*
 * Turns marked-up text into a flat list of styled characters in one left-to-right pass. Parse
 * offers each '<' to ApplyTag, which either updates the shared State and reports how many bytes to
 * skip, or returns 0 so that the '<' goes out as an ordinary character. Colours and sizes are
 * stacks whose top is in force, while bold and italic are depth counters, so tags of different
 * kinds may overlap without nesting properly.
 */
#include "platform/engine/widgets/RichTextParser.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/engine/widgets/Utf8.h"

namespace Engine {

// Lives for one Parse call. An empty colour or size stack means the base value applies.
struct RichTextParser::State {
    Color baseColor;
    float baseSize = 0.0f;
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

namespace {

std::optional<uint32_t> ParseHex(std::string_view digits) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // "12G456" is rejected by the end check.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// "#RRGGBB" or "#RRGGBBAA", optionally in double quotes; alpha defaults to `alpha`.
std::optional<Color> ParseColor(std::string_view value, float alpha) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.empty() || value.front() != '#' || (value.size() != 7 && value.size() != 9)) {
        return std::nullopt;
    }
    auto rgb = ParseHex(value.substr(1, 6));
    if (!rgb) {
        return std::nullopt;
    }
    Color color = Color::FromHex(*rgb);
    color.a = alpha;
    if (value.size() == 9) {
        auto a = ParseHex(value.substr(7, 2));
        if (!a) {
            return std::nullopt;
        }
        // Two hex digits span 0 to 255, so "80" is 128 and gives an alpha of about 0.5.
        color.a = static_cast<float>(*a) / 255.0f;
    }
    return color;
}

// "N" (absolute) or "N%" of `base`; N a non-negative decimal.
std::optional<float> ParseSize(std::string_view value, float base) {
    const bool percent = !value.empty() && value.back() == '%';
    if (percent) {
        value.remove_suffix(1);
    }
    float number = 0.0f;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
        number < 0.0f) {
        return std::nullopt;
    }
    // With a base of 36, "50%" gives 18 and "50" gives 50.
    return percent ? base * number / 100.0f : number;
}

template <typename T>
void Pop(std::vector<T>& stack) {
    if (!stack.empty()) {
        stack.pop_back();
    }
}

}  // namespace

size_t RichTextParser::ApplyTag(std::string_view text, size_t offset, State& state) {
    const size_t close = text.find('>', offset);
    if (close == std::string_view::npos) {
        return 0;
    }
    const size_t length = close - offset + 1;
    // The brackets are cut off: "<b>" has length 3 and leaves the one character "b".
    const std::string_view tag = text.substr(offset + 1, length - 2);
    if (tag == "b" || tag == "i") {
        ++(tag == "b" ? state.bold : state.italic);
        return length;
    }
    if (tag == "/b" || tag == "/i") {
        int& depth = tag == "/b" ? state.bold : state.italic;
        // Held at 0 so that an unmatched closing tag does not cancel a later opening one.
        depth = depth > 0 ? depth - 1 : 0;
        return length;
    }
    if (tag == "/color") {
        Pop(state.colors);
        return length;
    }
    if (tag == "/size") {
        Pop(state.sizes);
        return length;
    }
    if (tag.starts_with("color=")) {
        // A colour without alpha digits takes the base alpha, so a label faded through its base
        // colour fades its coloured parts too.
        auto color = ParseColor(tag.substr(6), state.baseColor.a);
        if (!color) {
            return 0;
        }
        state.colors.push_back(*color);
        return length;
    }
    if (tag.starts_with("size=")) {
        // Percentages refer to the base size, not to an enclosing size tag, so nested ones do not
        // multiply.
        auto size = ParseSize(tag.substr(5), state.baseSize);
        if (!size) {
            return 0;
        }
        state.sizes.push_back(*size);
        return length;
    }
    return 0;
}

std::vector<StyledCharacter> RichTextParser::Parse(std::string_view text, const Color& baseColor,
                                                   float baseSize, bool richText) {
    State state;
    state.baseColor = baseColor;
    state.baseSize = baseSize;
    std::vector<StyledCharacter> out;
    size_t offset = 0;
    while (offset < text.size()) {
        if (richText && text[offset] == '<') {
            if (const size_t tagLength = ApplyTag(text, offset, state)) {
                offset += tagLength;
                continue;
            }
        }
        // The length is at least 1, so the loop moves on even over malformed bytes.
        const size_t length = Utf8::CharacterLength(text, offset);
        out.push_back(StyledCharacter{std::string(text.substr(offset, length)),
                                      state.colors.empty() ? baseColor : state.colors.back(),
                                      state.sizes.empty() ? baseSize : state.sizes.back(),
                                      state.bold > 0, state.italic > 0});
        offset += length;
    }
    return out;
}

}  // namespace Engine
