// A short-lived in-process server for tests: a temporary folder with a content folder, the
// database (TestDatabase: a SQLite file there, or a PostgreSQL database), a manual clock, and a
// keep-alive client on 127.0.0.1. Post keeps the account secrets the server issues and sends each
// with the requests for its account, as the game will.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TestDatabase.h"
#include "server/JsonText.h"
#include "server/Server.h"
#include "server/TimeText.h"
#include "support/TestTempFolder.h"

namespace ServerTests {

using EncoreServer::Json;

inline std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(ENCORE_TEST_FIXTURES) + "/server/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The body the game sends: id, optional data, then the two options.
inline std::string RequestText(const std::string& id, const std::optional<Json>& data,
                               bool boolResponse) {
    std::string body = "{ \"id\" : \"" + id + "\", ";
    if (data) {
        body += "\"data\" : " + data->dump() + ", ";
    }
    body += std::string("\"options\" : {\"boolResponse\":") + (boolResponse ? "true" : "false") +
            ",\"insert\":false} }";
    return body;
}

class ServerHarness {
public:
    static EncoreServer::TimePoint Start() {
        return *EncoreServer::TimeText::Parse("2024-05-01T10:00:00Z");
    }

    explicit ServerHarness(EncoreServer::ServerOptions options = {})
        : clock(std::make_shared<EncoreServer::ManualClock>(Start())) {
        std::filesystem::create_directories(folder / "content");
        options.databasePath = database.Url();
        options.contentFolder = (folder / "content").string();
        options.logLevel = EncoreServer::LogLevel::None;
        options.clock = clock;
        server = std::make_unique<EncoreServer::Server>(options);
        const auto started = server->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        client = std::make_unique<httplib::Client>("127.0.0.1", started.port);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);  // otherwise each request waits ~40 ms for a delayed ACK
        client->set_read_timeout(10, 0);
    }
    ~ServerHarness() {
        client.reset();
        server.reset();  // before its database goes
    }

    httplib::Result Post(const std::string& path, const std::string& body) {
        const Json parsed = Json::parse(body, nullptr, false);
        const std::string id =
            parsed.is_object() && parsed.contains("id") && parsed["id"].is_string()
                ? parsed["id"].get<std::string>()
                : std::string();
        auto res = client->Post(path.c_str(), AuthFor(id), body, "application/json");
        if (res && res->has_header("X-Account-Secret") && !id.empty()) {
            secrets[id] = res->get_header_value("X-Account-Secret");
        }
        return res;
    }
    // The Authorization header for account `id`, when it was issued a secret (none otherwise).
    httplib::Headers AuthFor(const std::string& id) const {
        auto it = secrets.find(id);
        return it == secrets.end() ? httplib::Headers{}
                                   : httplib::Headers{{"Authorization", "Bearer " + it->second}};
    }
    // Posts and expects a 200 answer in JSON.
    Json PostOk(const std::string& path, const std::string& body) {
        auto res = Post(path, body);
        EXPECT_TRUE(res) << path;
        if (!res) {
            return nullptr;
        }
        EXPECT_EQ(res->status, 200) << path << " " << res->body;
        return Json::parse(res->body, nullptr, false);
    }
    Json Create(const std::string& id, const std::optional<Json>& data = std::nullopt) {
        return PostOk("/create", RequestText(id, data, false));
    }
    // The update answer's document (the rules applied).
    Json Update(const std::string& id, const Json& changes) {
        return PostOk("/update", RequestText(id, changes, false))["data"];
    }
    Json Read(const std::string& id) { return PostOk("/read", RequestText(id, {}, false))["data"]; }
    // The stored document exactly as the server answers it, for before/after comparisons.
    std::string ReadText(const std::string& id) {
        auto res = Post("/read", RequestText(id, {}, false));
        return res ? std::to_string(res->status) + " " + res->body : "no answer";
    }

    TestTempFolder temp{"encore-server"};
    std::filesystem::path folder = temp.path();
    TestDatabase database{folder};
    std::shared_ptr<EncoreServer::ManualClock> clock;
    std::unique_ptr<EncoreServer::Server> server;
    std::unique_ptr<httplib::Client> client;
    std::map<std::string, std::string> secrets;  // account id -> the secret it was issued
};

}  // namespace ServerTests
