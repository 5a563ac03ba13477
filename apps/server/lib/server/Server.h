// The reference backend over HTTP: the user-document endpoints, server time, remote
// configuration and the content files, as apps/server/README.md lists them.
//
//   EncoreServer::Server server(options);
//   auto started = server.Start();        // started.port, or started.error
//   ...                                    // talk to http://127.0.0.1:<port>
//   server.Stop();                         // also done by the destructor
//
// The HTTP layer (server/HttpServer.h) is tuned for many small requests on few connections:
// TCP_NODELAY and a large worker pool (the library's defaults cost tens of milliseconds each),
// while connections between requests cost no worker. User-document requests pass the account
// gate (server/AccountGate.h); /servertime, /config and /bundles are open.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "server/ServerOptions.h"

namespace EncoreServer {

class AccountGate;
class AccountStore;
class SignInVerifier;
class ContentIndex;
class DatabaseLock;
class DocumentProtocol;
class HttpServer;
class DocumentStore;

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
    void ServeBundle(const std::string& name, const httplib::Request& req, httplib::Response& res);
    void LogRequest(const httplib::Request& req, const httplib::Response& res);
    std::string OpenStorage();
    std::string OpenPostgres();
    // Closes what Start opened, the database lock last.
    void Release();

    ServerOptions _options;
    Settings _settings;
    std::shared_ptr<const Clock> _clock;
    std::unique_ptr<ServerLog> _log;
    std::unique_ptr<DatabaseLock> _databaseLock;
    std::unique_ptr<DocumentStore> _store;
    std::unique_ptr<AccountStore> _accounts;
    std::unique_ptr<DocumentProtocol> _protocol;
    std::unique_ptr<SignInVerifier> _signIn;  // before the gate, which points at it
    std::unique_ptr<AccountGate> _gate;
    std::unique_ptr<ContentIndex> _content;
    std::unique_ptr<HttpServer> _http;
    std::thread _listener;
    int _port = 0;
};

}  // namespace EncoreServer
