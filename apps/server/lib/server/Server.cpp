#include "server/Server.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "server/AccountGate.h"
#include "server/ClientAddress.h"
#include "server/ContentIndex.h"
#include "server/DatabaseLock.h"
#include "server/DocumentProtocol.h"
#include "server/HttpServer.h"
#include "server/PostgresAccountStore.h"
#include "server/PostgresDocumentStore.h"
#include "server/PostgresPool.h"
#include "server/RemoteConfig.h"
#include "server/SqliteAccountStore.h"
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

// Request paths are outside input; keep them from breaking the log's one-line-per-request form
// and the JSON of an error answer, which must be valid UTF-8 (a decoded "%FF" is not): only
// printable ASCII is kept.
std::string Printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    return out;
}

// The library parses the Range header into the request and applies the ranges found there to the
// answer. The handlers see the request as const, but it is the library's own non-const object,
// so the handlers may correct the ranges it will apply.
httplib::Ranges& RangesOf(const httplib::Request& req) {
    return const_cast<httplib::Request&>(req).ranges;
}

// Puts every range in the absolute form [first, last] inside a file of `size` bytes, as the
// library needs (it does not check ends itself), and drops those that start past the end.
// False when none is left: the request is unsatisfiable (416). An empty list stays empty (the
// whole file).
bool FitRanges(httplib::Ranges& ranges, size_t size) {
    if (ranges.empty()) {
        return true;
    }
    const auto last = ssize_t(size) - 1;
    httplib::Ranges fitted;
    for (auto [first, end] : ranges) {
        if (first < 0 && end < 0) {
            continue;
        }
        if (first < 0) {  // the last `end` bytes
            if (end == 0 || size == 0) {
                continue;
            }
            first = std::max<ssize_t>(0, ssize_t(size) - end);
            end = last;
        } else if (end < 0 || end > last) {
            end = last;
        }
        if (first > last || first > end) {
            continue;
        }
        fitted.emplace_back(first, end);
    }
    ranges = std::move(fitted);
    return !ranges.empty();
}

struct OpenFile {
    explicit OpenFile(int f) : fd(f) {}
    ~OpenFile() { close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

// Connections the open-file limit leaves room for, beside the database, the content files and
// the clients of this process.
size_t ConnectionBudget() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 4096;
    }
    const size_t files = size_t(limit.rlim_cur);
    return files > 512 ? files - 256 : files / 2;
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
    if (std::string error = OpenStorage(); !error.empty()) {
        Release();
        return {0, error};
    }
    _protocol =
        std::make_unique<DocumentProtocol>(*_store, *_clock, _settings, _options.depthLimit);
    const AuthMode auth = _options.auth.value_or(_settings.auth);
    _signIn =
        std::make_unique<SandboxSignInVerifier>(_options.signInKey.value_or(_settings.signInKey));
    _gate = std::make_unique<AccountGate>(
        auth, _accounts.get(), *_store, *_protocol,
        AccountGate::Limits{_options.creationsPerMinute, _options.refusalsPerMinute},
        _signIn.get());
    _content = std::make_unique<ContentIndex>(_options.contentFolder);

    ConnectionLimits limits;
    limits.workers = std::max(1, _options.workerThreads);
    limits.firstByte = _options.firstByteTimeout;
    limits.request = _options.requestTimeout;
    limits.keepAlive = std::chrono::seconds(std::max(1, _options.keepAliveSeconds));
    limits.perAddress = std::max<size_t>(1, _options.connectionsPerAddress);
    limits.total = _options.maxConnections > 0 ? _options.maxConnections : ConnectionBudget();
    limits.bodyLimit = _options.bodyLimit;
    _http = std::make_unique<HttpServer>(limits);
    _http->set_socket_options(SetListenSocketOptions);
    _http->set_tcp_nodelay(true);
    _http->set_payload_max_length(_options.bodyLimit);
    Route();

    _port = _options.port == 0
                ? _http->bind_to_any_port(_options.address)
                : (_http->bind_to_port(_options.address, _options.port) ? _options.port : -1);
    if (_port <= 0) {
        Release();
        _port = 0;
        return {0, "cannot listen on " + _options.address + ":" + std::to_string(_options.port)};
    }
    WidenBacklog(*_http);
    _listener = std::thread([this] { _http->listen_after_bind(); });
    while (!_http->is_running()) {
        std::this_thread::yield();  // Stop() is only valid once the accept loop runs
    }
    _log->Write(LogLevel::Info, "Start",
                "listening on " + BaseUrl() +
                    (auth == AuthMode::Off ? " (auth off: requests are not authenticated)" : ""));
    return {_port, {}};
}

std::string Server::OpenStorage() {
    if (IsPostgresUrl(_options.databasePath)) {
        return OpenPostgres();
    }
    std::string error;
    // Before the database is touched: a second server must not even open it.
    _databaseLock = DatabaseLock::Acquire(_options.databasePath, error);
    if (!_databaseLock) {
        return error;
    }
    _store = SqliteDocumentStore::Open(_options.databasePath, _options.durability, error);
    if (!_store) {
        return error;
    }
    _accounts = SqliteAccountStore::Open(_options.databasePath, _options.durability, error);
    return _accounts ? std::string() : error;
}

// Several instances share the database, so there is no lock file; the tables are created by the
// first instance to start.
std::string Server::OpenPostgres() {
    auto pool = std::make_shared<PostgresPool>(_options.databasePath,
                                               std::max<size_t>(1, _options.databaseConnections));
    std::string error;
    _store = PostgresDocumentStore::Open(pool, error);
    if (!_store) {
        return error;
    }
    _accounts = std::make_unique<PostgresAccountStore>(pool);
    return {};
}

void Server::Release() {
    _http.reset();
    _gate.reset();
    _protocol.reset();
    _accounts.reset();
    _store.reset();
    _databaseLock.reset();  // last: the database is closed
}

void Server::Stop() {
    if (!_http) {
        return;
    }
    _http->stop();
    if (_listener.joinable()) {
        _listener.join();
    }
    // Closes the connections between requests at once and waits for the requests in flight.
    _http->Shutdown();
    Release();
    _log->Write(LogLevel::Info, "Stop", "stopped");
}

void Server::RescanContent() {
    if (_content) {
        _content->Rescan();
    }
}

void Server::Route() {
    _http->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        // Only content files are served in parts; the library would cut any other answer.
        if (!req.path.starts_with("/bundles/")) {
            RangesOf(req).clear();
        }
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
    using Operation = AccountGate::Operation;
    const std::pair<const char*, Operation> operations[] = {
        {"/create", Operation::Create},
        {"/read", Operation::Read},
        {"/update", Operation::Update},
        {"/delete", Operation::Delete},
    };
    for (const auto& [path, operation] : operations) {
        _http->Post(
            path, [this, op = operation](const httplib::Request& req, httplib::Response& res) {
                if (req.body.size() > _options.bodyLimit) {
                    return Send(res, Answer::Error(413, "body is larger than the limit"));
                }
                RequestBody::Parsed parsed = RequestBody::Parse(req.body, _options.depthLimit);
                if (!parsed.error.empty()) {
                    return Send(res, Answer::Error(400, parsed.error));
                }
                AccountGate::Outcome outcome =
                    _gate->Handle(op, parsed.body, req.get_header_value("Authorization"),
                                  ClientAddress::Key(req.remote_addr));
                if (!outcome.issuedSecret.empty()) {
                    // Answered once; only its digest is kept.
                    res.set_header("X-Account-Secret", outcome.issuedSecret);
                    res.set_header("Cache-Control", "no-store");
                }
                if (outcome.answer.status == 401) {
                    res.set_header("WWW-Authenticate", "Bearer");
                } else if (outcome.answer.status == 429) {
                    res.set_header("Retry-After", "60");
                }
                Send(res, std::move(outcome.answer));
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
        ServeBundle(req.matches[1], req, res);
    });
}

void Server::ServeBundle(const std::string& name, const httplib::Request& req,
                         httplib::Response& res) {
    httplib::Ranges& ranges = RangesOf(req);
    auto entry = _content->Find(name);
    if (!entry) {
        ranges.clear();
        return Send(res, Answer::Error(404, "no content named \"" + Printable(name) + "\""));
    }
    // Resolved just now; a link swapped in since then is not followed.
    const int fd = open(entry->path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) {
            close(fd);
        }
        ranges.clear();
        return Send(res, Answer::Error(404, "content \"" + Printable(name) + "\" is gone"));
    }
    auto file = std::make_shared<OpenFile>(fd);
    const size_t size = size_t(st.st_size);
    if (!FitRanges(ranges, size)) {
        ranges.clear();
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return Send(
            res, Answer::Error(416, "the range lies past the end of \"" + Printable(name) + "\""));
    }
    const bool manifest = name.size() > 9 && name.ends_with(".manifest");
    res.set_content_provider(size, manifest ? "text/plain" : "application/octet-stream",
                             [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                 char buffer[64 * 1024];
                                 const ssize_t got =
                                     pread(file->fd, buffer, std::min(length, sizeof buffer),
                                           off_t(offset));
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
