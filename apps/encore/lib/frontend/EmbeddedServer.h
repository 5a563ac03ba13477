// The reference backend started inside the game when no server is given: on 127.0.0.1, on a free
// port, with its database in the data directory and the packed sample content.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace EncoreServer {
class Server;
}

namespace Frontend {

class EmbeddedServer {
public:
    static constexpr const char* kDatabaseName = "server.db";

    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // The packed sample content built with the game; empty when the build has none.
    static std::string DefaultContentFolder();

    // Starts serving. Returns an empty text when listening, else why not.
    std::string Start(const std::filesystem::path& dataDirectory, const std::string& contentFolder,
                      bool logErrors);
    // Stops serving; requests in flight finish first. Idempotent.
    void Stop();
    // "http://127.0.0.1:PORT" once started.
    std::string BaseUrl() const;

private:
    std::unique_ptr<EncoreServer::Server> _server;
};

}  // namespace Frontend
