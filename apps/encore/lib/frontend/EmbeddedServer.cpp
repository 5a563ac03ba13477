// Starting the in-process backend.
#include "frontend/EmbeddedServer.h"

#include <charconv>
#include <span>

#include "core/base/Dbg.h"
#include "platform/services/AtomicFile.h"
#include "server/Server.h"

namespace Frontend {

namespace {

// The port kept by an earlier start; 0 when there is none or the file is not a port number.
int RememberedPort(const std::filesystem::path& file) {
    const auto bytes = Platform::AtomicFile::ReadAll(file);
    if (!bytes) {
        return 0;
    }
    const char* first = reinterpret_cast<const char*>(bytes->data());
    const char* last = first + bytes->size();
    int port = 0;
    const auto [rest, ec] = std::from_chars(first, last, port);
    const bool whole = rest == last || (rest + 1 == last && *rest == '\n');
    return ec == std::errc() && whole && port > 0 && port <= 65535 ? port : 0;
}

void RememberPort(const std::filesystem::path& file, int port) {
    const std::string text = std::to_string(port) + "\n";
    const Platform::FileStatus written = Platform::AtomicFile::Replace(
        file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written.ok) {
        // Only costs downloading the bundles again at the next start.
        Dbg::Log("Encore: cannot keep the server's port: " + written.error, Dbg::Red);
    }
}

}  // namespace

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
    options.databasePath = (dataDirectory / kDatabaseName).string();
    options.auth = EncoreServer::AuthMode::On;
    options.contentFolder = contentFolder;
    // Its log goes to stderr, which is the player's terminal: quiet unless asked.
    options.logLevel = logErrors ? EncoreServer::LogLevel::Error : EncoreServer::LogLevel::None;
    // The default pool: every kept-alive connection holds a worker, and an episode download opens
    // about ten at once.
    const std::filesystem::path portFile = dataDirectory / kPortFileName;
    const int remembered = RememberedPort(portFile);
    if (remembered != 0 && StartOn(options, remembered).empty()) {
        return "";
    }
    if (std::string error = StartOn(options, 0); !error.empty()) {
        return "the built-in server did not start: " + error;
    }
    RememberPort(portFile, _server->Port());
    return "";
}

std::string EmbeddedServer::StartOn(EncoreServer::ServerOptions options, int port) {
    options.port = port;
    _server = std::make_unique<EncoreServer::Server>(options);
    const EncoreServer::Server::Started started = _server->Start();
    if (!started.Ok()) {
        _server.reset();
    }
    return started.error;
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
