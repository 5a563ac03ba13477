// The body of a user-document request, assembled as text in a fixed layout the backend and older
// builds read byte for byte:
//     { "id" : "<id>", "data" : <document>, "options" : {...} }
// `id` and `data` are left out when none. The id is written as a JSON string (quotes, backslashes
// and control characters escaped), so an id can never end the string early or add members; an
// ordinary id comes out exactly as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/Options.h"

struct RequestBody {
    std::optional<std::string> id;
    std::optional<std::string> data;  // the document JSON, inserted as it is
    Options options;

    std::string ToText() const;

    // `text` as a JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD.
    static std::string QuoteJsonString(std::string_view text);
};
