// The reference backend over HTTP: the user-document endpoints, server time, remote
// configuration and the content files, as apps/server/README.md lists them.
//
//   EncoreServer::Server server(options);
//   auto started = server.Start();        // started.port, or started.error
//   ...                                    // talk to http://127.0.0.1:<port>
//   server.Stop();                         // also done by the destructor
//
// The HTTP layer is tuned for many small requests on few connections: TCP_NODELAY, long
// keep-alive and a large worker pool (the library's defaults cost tens of milliseconds each).
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "server/ServerOptions.h"

namespace EncoreServer {

class ContentIndex;
class DocumentProtocol;

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    struct Started {
        int port = 0;
        std::string error;  // empty when listening
        bool Ok() const { return error.empty(); }
    };
    // Opens the database, reads the settings and content folder, binds and starts serving.
    Started Start();
    // Stops serving, closes open connections and waits for requests in flight. Idempotent.
    void Stop();

    int Port() const { return _port; }
    // "http://address:port", the base the game appends "/read", "/servertime", ... to.
    std::string BaseUrl() const;
    // Lists the content folder again.
    void RescanContent();

private:
    void Route();
    void RouteDocuments();
    void RouteContent();
    void ServeBundle(const std::string& name, httplib::Response& res);
    void LogRequest(const httplib::Request& req, const httplib::Response& res);
    void CloseAcceptedConnections() const;

    ServerOptions _options;
    Settings _settings;
    std::shared_ptr<const Clock> _clock;
    std::unique_ptr<ServerLog> _log;
    std::unique_ptr<SqliteDocumentStore> _store;
    std::unique_ptr<DocumentProtocol> _protocol;
    std::unique_ptr<ContentIndex> _content;
    std::unique_ptr<httplib::Server> _http;
    std::thread _listener;
    int _port = 0;
};

}  // namespace EncoreServer
