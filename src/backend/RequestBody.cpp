#include "backend/RequestBody.h"

#include <nlohmann/json.hpp>

std::string RequestBody::QuoteJsonString(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RequestBody::ToText() const {
    const std::string optionsJson = options.ToJson();
    std::string text;
    text.reserve(32 + (id ? id->size() + 10 : 0) + (data ? data->size() + 12 : 0) +
                 optionsJson.size());
    text += "{ ";
    if (id) {
        text += "\"id\" : ";
        text += QuoteJsonString(*id);
        text += ", ";
    }
    if (data) {
        text += "\"data\" : ";
        text += *data;
        text += ", ";
    }
    text += "\"options\" : ";
    text += optionsJson;
    text += " }";
    return text;
}
