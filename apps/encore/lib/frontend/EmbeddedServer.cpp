// Starting the in-process backend.
#include "frontend/EmbeddedServer.h"

#include "server/Server.h"

namespace Frontend {

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

std::string EmbeddedServer::DefaultContentFolder() {
#ifdef ENCORE_DEFAULT_CONTENT_DIR
    return ENCORE_DEFAULT_CONTENT_DIR;
#else
    return "";
#endif
}

std::string EmbeddedServer::Start(const std::filesystem::path& dataDirectory,
                                  const std::string& contentFolder, bool logErrors) {
    EncoreServer::ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.databasePath = (dataDirectory / kDatabaseName).string();
    options.contentFolder = contentFolder;
    // Its log goes to stderr, which is the player's terminal: quiet unless asked.
    options.logLevel = logErrors ? EncoreServer::LogLevel::Error : EncoreServer::LogLevel::None;
    // The default pool: every kept-alive connection holds a worker, and an episode download opens
    // about ten at once.
    _server = std::make_unique<EncoreServer::Server>(options);
    const EncoreServer::Server::Started started = _server->Start();
    if (!started.Ok()) {
        _server.reset();
        return "the built-in server did not start: " + started.error;
    }
    return "";
}

void EmbeddedServer::Stop() {
    if (_server != nullptr) {
        _server->Stop();
    }
}

std::string EmbeddedServer::BaseUrl() const {
    return _server != nullptr ? _server->BaseUrl() : "";
}

}  // namespace Frontend
