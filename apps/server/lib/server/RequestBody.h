// The body of a user-document request: { "id" : …, "data" : …, "options" : {…} }.
// Parsing checks the limits and the shape of the envelope; the data itself is checked by the
// operation that uses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/JsonText.h"

namespace EncoreServer {

struct RequestBody {
    std::string id;
    std::optional<Json> data;
    bool boolResponse = false;  // answer with true/false instead of the document
    bool insert = false;        // an update of a missing document creates it first

    static constexpr size_t MaxIdLength = 128;

    struct Parsed;
    // Parses `text`. The error (empty on success) says what is wrong with the body.
    static Parsed Parse(std::string_view text, int depthLimit);
    // Empty when `id` may name a document: 1 to MaxIdLength characters of letters, digits and
    // . _ - : @ + =
    static std::string IdError(std::string_view id);
};

struct RequestBody::Parsed {
    RequestBody body;
    std::string error;
};

}  // namespace EncoreServer
