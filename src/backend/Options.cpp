#include "backend/Options.h"

#include <nlohmann/json.hpp>

std::string Options::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (boolResponse) {
        json["boolResponse"] = *boolResponse;
    }
    if (project) {
        json["project"] = *project;
    }
    if (insert) {
        json["insert"] = *insert;
    }
    if (unset) {
        json["unset"] = *unset;
    }
    // Replacement keeps a bad byte in a map text from throwing; the game never sets the maps.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
