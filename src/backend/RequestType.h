// The four user-document operations of the backend. The numbers are stored and compared.
#pragma once

#include <string_view>

enum class RequestType {
    Create = 0,
    Read = 1,
    Update = 2,
    Delete = 3,
};

// The operation's name as the request log shows it ("Update").
constexpr std::string_view RequestTypeName(RequestType type) {
    switch (type) {
        case RequestType::Create:
            return "Create";
        case RequestType::Read:
            return "Read";
        case RequestType::Update:
            return "Update";
        case RequestType::Delete:
            return "Delete";
    }
    return "Unknown";
}
