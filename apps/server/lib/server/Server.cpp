#include "server/Server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "server/ContentIndex.h"
#include "server/DocumentProtocol.h"
#include "server/RemoteConfig.h"
#include "server/TimeText.h"

namespace EncoreServer {

namespace {

thread_local std::chrono::steady_clock::time_point requestStart{};

// The library listens with a backlog of 5; a burst of new connections (fifty clients starting at
// once on a busy machine) then overflows the accept queue and some connections fail.
void WidenBacklog(httplib::Server& http) {
    struct Access : httplib::Server {
        static socket_t Socket(httplib::Server& s) { return static_cast<Access&>(s).svr_sock_; }
    };
    ::listen(Access::Socket(http), SOMAXCONN);
}

// The library's default sets SO_REUSEPORT, with which a second server (or any program of the same
// user) can bind the same port and the kernel splits the connections between them: requests for
// one document would reach two databases. SO_REUSEADDR alone still allows a restart while old
// connections linger in TIME_WAIT.
void SetListenSocketOptions(socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void Send(httplib::Response& res, Answer answer) {
    res.status = answer.status;
    res.body = std::move(answer.body);  // a whole document is large; no copy
    res.set_header("Content-Type", answer.contentType);
}

// Request paths are outside input; keep them from breaking the log's one-line-per-request form.
std::string Printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

int LocalPort(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return -1;
    }
    if (addr.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    }
    if (addr.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    }
    return -1;
}

}  // namespace

Server::Server(ServerOptions options) : _options(std::move(options)) {}

Server::~Server() {
    Stop();
}

std::string Server::BaseUrl() const {
    const bool any = _options.address == "0.0.0.0" || _options.address == "::";
    return "http://" + (any ? std::string("127.0.0.1") : _options.address) + ":" +
           std::to_string(_port);
}

Server::Started Server::Start() {
    if (_http) {
        return {0, "server already started"};
    }
    _log = std::make_unique<ServerLog>(_options.logLevel);
    _clock = _options.clock ? _options.clock : std::make_shared<SystemClock>();
    if (_options.settings) {
        _settings = *_options.settings;
    } else if (!_options.settingsFile.empty()) {
        Settings::Loaded loaded = Settings::FromFile(_options.settingsFile);
        if (!loaded.error.empty()) {
            return {0, loaded.error};
        }
        _settings = std::move(loaded.settings);
    }
    if (_options.databasePath.empty()) {
        return {0, "no database path given"};
    }
    std::string error;
    _store = SqliteDocumentStore::Open(_options.databasePath, _options.durability, error);
    if (!_store) {
        return {0, error};
    }
    _protocol =
        std::make_unique<DocumentProtocol>(*_store, *_clock, _settings, _options.depthLimit);
    _content = std::make_unique<ContentIndex>(_options.contentFolder);

    _http = std::make_unique<httplib::Server>();
    const int workers = std::max(1, _options.workerThreads);
    _http->new_task_queue = [workers] { return new httplib::ThreadPool(size_t(workers)); };
    _http->set_socket_options(SetListenSocketOptions);
    _http->set_tcp_nodelay(true);
    _http->set_keep_alive_max_count(1000000);
    _http->set_keep_alive_timeout(_options.keepAliveSeconds);
    _http->set_payload_max_length(_options.bodyLimit);
    Route();

    _port = _options.port == 0
                ? _http->bind_to_any_port(_options.address)
                : (_http->bind_to_port(_options.address, _options.port) ? _options.port : -1);
    if (_port <= 0) {
        _http.reset();
        _port = 0;
        return {0, "cannot listen on " + _options.address + ":" + std::to_string(_options.port)};
    }
    WidenBacklog(*_http);
    _listener = std::thread([this] { _http->listen_after_bind(); });
    while (!_http->is_running()) {
        std::this_thread::yield();  // Stop() is only valid once the accept loop runs
    }
    _log->Write(LogLevel::Info, "Start", "listening on " + BaseUrl());
    return {_port, {}};
}

void Server::Stop() {
    if (!_http) {
        return;
    }
    _http->stop();
    // Idle keep-alive connections would hold their workers until the keep-alive timeout.
    CloseAcceptedConnections();
    if (_listener.joinable()) {
        _listener.join();
    }
    _http.reset();
    _protocol.reset();
    _store.reset();
    _log->Write(LogLevel::Info, "Stop", "stopped");
}

void Server::CloseAcceptedConnections() const {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir)) {
            continue;
        }
        // A worker may close `fd` at any moment and the number be reused; checking and shutting
        // down through a duplicate acts on one socket only, whatever happens to `fd`.
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            continue;
        }
        struct stat st {};
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        // Accepted connections share the listening port; this process's own clients do not.
        if (fstat(copy, &st) == 0 && S_ISSOCK(st.st_mode) && LocalPort(copy) == _port &&
            getpeername(copy, reinterpret_cast<sockaddr*>(&peer), &len) == 0) {
            shutdown(copy, SHUT_RDWR);
        }
        close(copy);
    }
    closedir(dir);
}

void Server::RescanContent() {
    if (_content) {
        _content->Rescan();
    }
}

void Server::Route() {
    _http->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const std::string what = res.status == 413   ? "body is larger than the limit"
                                     : res.status == 404 ? "no such endpoint"
                                                         : "bad request";
            Send(res, Answer::Error(res.status, what));
        }
    });
    _http->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            _log->Write(LogLevel::Error, "Request", "internal error while answering");
            Send(res, Answer::Error(500, "internal error"));
        });
    _http->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        LogRequest(req, res);
    });
    RouteDocuments();
    RouteContent();
}

void Server::RouteDocuments() {
    using Operation = Answer (DocumentProtocol::*)(std::string_view);
    const std::pair<const char*, Operation> operations[] = {
        {"/create", &DocumentProtocol::Create},
        {"/read", &DocumentProtocol::Read},
        {"/update", &DocumentProtocol::Update},
        {"/delete", &DocumentProtocol::Delete},
    };
    for (const auto& [path, operation] : operations) {
        _http->Post(path,
                    [this, op = operation](const httplib::Request& req, httplib::Response& res) {
                        if (req.body.size() > _options.bodyLimit) {
                            return Send(res, Answer::Error(413, "body is larger than the limit"));
                        }
                        Send(res, ((*_protocol).*op)(req.body));
                    });
    }
    _http->Get("/servertime", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(TimeText::Format(_clock->Now()), "text/plain");
    });
    _http->Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.has_param("user")) {
            if (auto error = RequestBody::IdError(req.get_param_value("user")); !error.empty()) {
                return Send(res, Answer::Error(400, "\"user\": " + error));
            }
        }
        Send(res, Answer::Json(RemoteConfig::Build(_settings.remoteConfig, BaseUrl()).dump()));
    });
}

void Server::RouteContent() {
    // GET and HEAD share the handler; the library leaves out the body of a HEAD answer.
    _http->Get(R"(/bundles/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        ServeBundle(req.matches[1], res);
    });
}

void Server::ServeBundle(const std::string& name, httplib::Response& res) {
    auto entry = _content->Find(name);
    if (!entry) {
        return Send(res, Answer::Error(404, "no content named \"" + Printable(name) + "\""));
    }
    auto file = std::make_shared<std::ifstream>(entry->path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(entry->path, ec);
    if (!*file || ec) {
        return Send(res, Answer::Error(404, "content \"" + Printable(name) + "\" is gone"));
    }
    const bool manifest = name.size() > 9 && name.ends_with(".manifest");
    res.set_content_provider(size_t(size), manifest ? "text/plain" : "application/octet-stream",
                             [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                 char buffer[64 * 1024];
                                 file->seekg(std::streamoff(offset));
                                 file->read(buffer,
                                            std::streamsize(std::min(length, sizeof buffer)));
                                 const auto got = file->gcount();
                                 return got > 0 && sink.write(buffer, size_t(got));
                             });
}

void Server::LogRequest(const httplib::Request& req, const httplib::Response& res) {
    if (!_log->Enabled(LogLevel::Info) && !(res.status >= 400 && _log->Enabled(LogLevel::Error))) {
        return;
    }
    char line[512];
    double ms = -1;
    if (requestStart != std::chrono::steady_clock::time_point{}) {
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                       requestStart)
                 .count();
        requestStart = {};
    }
    std::snprintf(line, sizeof line, "%s %s %d %zu bytes %.2f ms", req.method.c_str(),
                  Printable(req.path).c_str(), res.status,
                  std::max(res.body.size(), res.content_length_), ms);
    _log->Write(res.status >= 400 ? LogLevel::Error : LogLevel::Info, "Request", line);
}

}  // namespace EncoreServer
