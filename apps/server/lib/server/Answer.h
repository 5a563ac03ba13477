// What an endpoint answers: a status, a body and its type. Failures carry {"error": "..."}.
#pragma once

#include <string>

#include "server/JsonText.h"

namespace EncoreServer {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static Answer Json(std::string body) { return {200, std::move(body), "application/json"}; }
    static Answer Bool(bool value) { return Json(value ? "true" : "false"); }
    static Answer Error(int status, const std::string& message) {
        return {status, EncoreServer::Json{{"error", message}}.dump(), "application/json"};
    }
};

}  // namespace EncoreServer
