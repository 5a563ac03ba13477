#include "server/JsonText.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace EncoreServer {

namespace {

// At most `limit` bytes of `text`, not cutting a UTF-8 sequence (the answer must stay valid).
std::string Clip(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end) + "...";
}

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
    // The parser keeps one of two members of the same name; which one is its choice, and another
    // reader of the same text may choose the other. A repeated name is refused instead. The sets
    // of the open objects are kept for reuse, so an object costs no allocation once seen.
    std::vector<std::unordered_set<std::string>> open;
    size_t depth = 0;
    bool twice = false;
    std::string repeated;
    auto check = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                if (open.size() <= depth) {
                    open.emplace_back();
                }
                open[depth++].clear();
                break;
            case Json::parse_event_t::object_end:
                --depth;
                break;
            case Json::parse_event_t::key:
                if (depth > 0 && !twice &&
                    !open[depth - 1].insert(parsed.get_ref<const std::string&>()).second) {
                    twice = true;
                    repeated = parsed.get<std::string>();
                }
                break;
            default:
                break;
        }
        return true;
    };
    result.value = Json::parse(text, check, /*allow_exceptions=*/false);
    if (result.value.is_discarded()) {
        result.error = "body is not valid JSON";
    } else if (twice) {
        result.value = nullptr;
        result.error = "member \"" + Clip(repeated, 128) + "\" appears twice in one object";
    }
    return result;
}

}  // namespace EncoreServer
