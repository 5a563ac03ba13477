#include "server/JsonText.h"

#include <algorithm>

namespace EncoreServer {

namespace {

// The two-character escape JSON writes for `c`, or null when it has none.
const char* ShortEscape(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return nullptr;
    }
}

}  // namespace

int JsonText::NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

void JsonText::AppendString(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (const char* escape = ShortEscape(c)) {
            out += escape;
        } else if (u < 0x20) {
            out += "\\u00";
            out += Hex[u >> 4];
            out += Hex[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

ParsedJson JsonText::Parse(std::string_view text, int depthLimit) {
    ParsedJson result;
    if (NestingDepth(text) > depthLimit) {
        result.error = "JSON nests deeper than " + std::to_string(depthLimit) + " levels";
        return result;
    }
    result.value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (result.value.is_discarded()) {
        result.error = "body is not valid JSON";
    }
    return result;
}

}  // namespace EncoreServer
