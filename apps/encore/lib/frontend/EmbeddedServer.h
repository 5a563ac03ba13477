// The reference backend started inside the game when no server is given: on 127.0.0.1, with its
// database in the data directory and the packed sample content.
//
// It listens on the port it had last time (kept in the data directory) when that is free, and
// else on a free one, which is then kept. The bundle cache keys bundles by their address, port
// included, so a new port at every start would download every bundle again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace EncoreServer {
class Server;
struct ServerOptions;
}  // namespace EncoreServer

namespace Frontend {

class EmbeddedServer {
public:
    static constexpr const char* kDatabaseName = "server.db";
    static constexpr const char* kPortFileName = "server.port";

    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // The packed sample content built with the game; empty when the build has none.
    static std::string DefaultContentFolder();

    // Why `folder` cannot be served, or empty when it holds packed content (the main manifest
    // bundle the packer writes). An authored folder is told apart, with the command that packs it.
    static std::string ContentFolderProblem(const std::filesystem::path& folder);

    // Starts serving. Returns an empty text when listening, else why not. A database file that is
    // damaged is never opened or changed: the text then names it and gives the command that moves
    // it aside, for the player to run.
    // `signInKey` checks the sandbox sign-in's tokens (the game signs them with the same key).
    std::string Start(const std::filesystem::path& dataDirectory, const std::string& contentFolder,
                      bool logErrors, const std::string& signInKey = {});
    // Stops serving; requests in flight finish first. Idempotent.
    void Stop();
    // "http://127.0.0.1:PORT" once started.
    std::string BaseUrl() const;

private:
    // Starts on `port` (0: a free one); empty when listening, else why not.
    std::string StartOn(EncoreServer::ServerOptions options, int port);

    std::unique_ptr<EncoreServer::Server> _server;
};

}  // namespace Frontend
