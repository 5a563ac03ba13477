// The "options" member of a user-document request. Written as compact JSON with its members in
// this order, members that are none left out: the game always sends exactly
// {"boolResponse":<bool>,"insert":false}.
#pragma once

#include <map>
#include <optional>
#include <string>

struct Options {
    // The server answers with a short true/false text instead of the whole document.
    std::optional<bool> boolResponse;
    std::optional<std::map<std::string, std::string>> project;
    std::optional<bool> insert;
    std::optional<std::map<std::string, std::string>> unset;

    std::string ToJson() const;
};
