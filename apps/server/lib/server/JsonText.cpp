#include "server/JsonText.h"

#include <algorithm>

namespace EncoreServer {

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
