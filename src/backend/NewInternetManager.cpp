#include "backend/NewInternetManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "backend/ConfigurationManager.h"
#include "backend/RequestBody.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "data/LocalSaveManager.h"
#include "data/PlayerInfo.h"
#include "data/nrbf/RequestListReader.h"
#include "data/nrbf/Utf8.h"
#include "platform/engine/Completion.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/CurlHttp.h"

namespace {

constexpr const char* kSource = "[NewInternetManager] :: ";

// Aborts a transfer that has not finished when the routine waiting for it is stopped, so that a
// stopped run leaves nothing in flight and its answer is never taken for the next run's.
class AbortUnlessDone {
public:
    explicit AbortUnlessDone(Platform::HttpTransferPtr transfer) : _transfer(std::move(transfer)) {}
    ~AbortUnlessDone() {
        if (!_transfer->isDone()) {
            _transfer->Abort();
        }
    }
    AbortUnlessDone(const AbortUnlessDone&) = delete;
    AbortUnlessDone& operator=(const AbortUnlessDone&) = delete;

private:
    Platform::HttpTransferPtr _transfer;
};

std::vector<std::uint8_t> Utf8Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A URL the HTTP client can address: without remote settings the endpoints are bare paths.
bool Addressable(const std::string& url) {
    return url.find("://") != std::string::npos;
}

// The universal time now in strftime's `format`.
std::string UtcNow(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, format, &utc));
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

// Keeps the request file equal to the queue without making the main thread wait for the disk.
// The main thread hands over each change (append, removal of the first request, whole list); the
// writer thread applies every change waiting at that moment to its own copy of the list and
// writes the list once, so a burst of changes costs one write and the newest state wins. An empty
// list deletes the file (a missing file means no pending requests). Each change gets a number;
// IsOnDisk(n) tells whether a write holding change n has finished, and WhenOnDisk(n) completes
// (through `poster`, on the main thread) once one has.
class NewInternetManager::FileWriter {
public:
    FileWriter(std::filesystem::path path, Platform::MainThreadPoster poster)
        : _path(std::move(path)), _poster(std::move(poster)), _thread([this] { Run(); }) {}

    ~FileWriter() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        _thread.join();  // the thread writes whatever is still waiting first
    }

    std::uint64_t Append(Nrbf::StoredRequest request) {
        return Push(Change{Change::Kind::Append, std::move(request), {}});
    }
    std::uint64_t PopFront() { return Push(Change{Change::Kind::PopFront, {}, {}}); }
    std::uint64_t Replace(Nrbf::StoredRequestList list) {
        return Push(Change{Change::Kind::Replace, {}, std::move(list)});
    }
    // Writes the list again unchanged.
    std::uint64_t Rewrite() { return Push(Change{Change::Kind::Rewrite, {}, {}}); }
    // Appends `line` to the file of rejected requests and then removes the first request: the
    // line is on disk before the request leaves the request file.
    std::uint64_t SetAsideFront(std::string line) {
        return Push(Change{Change::Kind::SetAside, {}, {}, std::move(line)});
    }

    bool IsOnDisk(std::uint64_t change) const { return _written.load() >= change; }

    Engine::Completion<> WhenOnDisk(std::uint64_t change) {
        Engine::Completion<> written;
        std::lock_guard lock(_mutex);
        if (IsOnDisk(change)) {
            written.Complete();
        } else {
            _diskWaits.push_back({change, written});
        }
        return written;
    }

    // Blocks until every change handed over so far is on disk.
    void Flush() {
        std::unique_lock lock(_mutex);
        _flushed.wait(lock, [this] { return _written.load() >= _requested; });
    }

    // Failures of writes since the last call, for the main thread to log.
    std::vector<std::string> TakeErrors() {
        std::lock_guard lock(_mutex);
        return std::exchange(_errors, {});
    }

private:
    struct Change {
        enum class Kind { Append, PopFront, Replace, Rewrite, SetAside } kind;
        Nrbf::StoredRequest request;
        Nrbf::StoredRequestList list;
        std::string line;
    };
    struct DiskWait {
        std::uint64_t change;
        Engine::Completion<> written;
    };

    std::uint64_t Push(Change change) {
        std::uint64_t number;
        bool idle;
        {
            std::lock_guard lock(_mutex);
            number = ++_requested;
            _changes.push_back(std::move(change));
            idle = _idle;
        }
        // A busy writer looks for more changes before it sleeps; only an idle one needs waking.
        if (idle) {
            _wake.notify_one();
        }
        return number;
    }

    void Run() {
        std::unique_lock lock(_mutex);
        while (true) {
            _idle = true;
            _wake.wait(lock, [this] { return _stopping || !_changes.empty(); });
            _idle = false;
            if (_changes.empty()) {
                return;  // stopping, and everything is written
            }
            std::vector<Change> changes = std::exchange(_changes, {});
            const std::uint64_t upTo = _requested;
            lock.unlock();
            std::vector<std::string> errors;
            for (Change& change : changes) {
                Apply(change, errors);
            }
            errors.push_back(WriteList());
            lock.lock();
            for (std::string& error : errors) {
                if (!error.empty()) {
                    _errors.push_back(std::move(error));
                }
            }
            // A failed write still settles its changes: the queue goes on, and the failure is
            // logged; waiting would only stop every later answer from being handled.
            _written = upTo;
            _flushed.notify_all();
            PostWritten(upTo);
        }
    }

    // Hands the waits for changes up to `upTo` to the main thread. Called with the lock held.
    void PostWritten(std::uint64_t upTo) {
        auto first = std::partition(_diskWaits.begin(), _diskWaits.end(),
                                    [upTo](const DiskWait& wait) { return wait.change > upTo; });
        for (auto it = first; it != _diskWaits.end(); ++it) {
            _poster([written = it->written] { written.Complete(); });
        }
        _diskWaits.erase(first, _diskWaits.end());
    }

    void Apply(Change& change, std::vector<std::string>& errors) {
        switch (change.kind) {
            case Change::Kind::Append:
                _list.push_back(std::move(change.request));
                break;
            case Change::Kind::SetAside:
                errors.push_back(AppendRejected(change.line));
                [[fallthrough]];
            case Change::Kind::PopFront:
                if (!_list.empty()) {
                    _list.erase(_list.begin());
                }
                break;
            case Change::Kind::Replace:
                _list = std::move(change.list);
                break;
            case Change::Kind::Rewrite:
                break;
        }
    }

    // Appends `line` and a line feed to the file of rejected requests and flushes it to disk.
    // Empty on success, else what failed.
    std::string AppendRejected(const std::string& line) const {
        const std::filesystem::path path = _path.parent_path() / kRejectedFileName;
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return "cannot open " + path.string() + ": " + std::strerror(errno);
        }
        const std::string text = line + "\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
        const std::string error = written ? std::string() : std::strerror(errno);
        ::close(fd);
        return error.empty() ? error : "cannot write " + path.string() + ": " + error;
    }

    // Empty on success, else what failed.
    std::string WriteList() const {
        std::error_code ec;
        if (_list.empty()) {
            std::filesystem::remove(_path, ec);
            return ec ? "cannot delete " + _path.string() + ": " + ec.message() : std::string();
        }
        std::filesystem::create_directories(_path.parent_path(), ec);
        Platform::FileStatus status = Platform::AtomicFile::Replace(
            _path, Nrbf::Codec<Nrbf::StoredRequestList>::Encode(_list));
        return status.ok ? std::string() : status.error;
    }

    const std::filesystem::path _path;
    const Platform::MainThreadPoster _poster;
    Nrbf::StoredRequestList _list;  // writer thread only

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _flushed;
    std::vector<Change> _changes;
    std::vector<std::string> _errors;
    std::vector<DiskWait> _diskWaits;
    std::uint64_t _requested = 0;
    std::atomic<std::uint64_t> _written{0};
    bool _stopping = false;
    bool _idle = false;  // waiting for changes

    std::thread _thread;  // last: starts once everything above is constructed
};

NewInternetManager::NewInternetManager() = default;
NewInternetManager::~NewInternetManager() = default;

void NewInternetManager::SetHttp(Platform::IHttp* http) {
    _http = http;
    if (http != _ownHttp.get()) {
        _ownHttp.reset();
    }
}

Platform::IHttp& NewInternetManager::Http() {
    if (_http == nullptr) {
        Engine::Engine* engine = &Engine::Engine::Current();
        _ownHttp = std::make_unique<Platform::CurlHttp>(
            [engine](std::function<void()> work) { engine->Post(std::move(work)); });
        _http = _ownHttp.get();
    }
    return *_http;
}

// --- observers

void NewInternetManager::Attach(Observer::IObserver* observer) {
    observers.push_back(observer);
}

void NewInternetManager::Detach(Observer::IObserver* observer) {
    auto found = std::find(observers.begin(), observers.end(), observer);
    if (found != observers.end()) {
        observers.erase(found);
    }
}

void NewInternetManager::Notify(std::function<void()> callback) {
    // A copy: an observer may detach itself (or others) while it is told.
    const std::vector<Observer::IObserver*> current = observers;
    for (Observer::IObserver* observer : current) {
        observer->Update(*this, {});
    }
}

void NewInternetManager::SetErrorCode(InternetErrorCode code) {
    errorCode = code;
    Notify();
}

// --- requests

void NewInternetManager::InitServerRequestMap() {
    const ConfigurationManager& config = GameCore::config();
    serverRequestTypeMap = {
        {RequestType::Create, config.Create()},
        {RequestType::Read, config.Read()},
        {RequestType::Update, config.Update()},
        {RequestType::Delete, config.Delete()},
    };
}

void NewInternetManager::PostRequest(RequestType type, const std::optional<std::string>& user_id,
                                     const Options& options,
                                     std::function<void(const std::string& body)> response,
                                     bool migrate) {
    const std::string typeName(RequestTypeName(type));
    Dbg::Log("Request type is " + typeName, Dbg::Cyan);
    Dbg::Log("UserId is " + user_id.value_or(std::string()));
    // Checked before the document is serialized, so that values not sent keep their change
    // marks and go up with the next upload.
    if (!GameCore::utils().isInternetConnected()) {
        SetErrorCode(InternetErrorCode::InternetIsNotConnected);
        return;
    }
    auto endpoint = serverRequestTypeMap.find(type);
    if (endpoint == serverRequestTypeMap.end() || !Addressable(endpoint->second)) {
        Dbg::Log(std::string(kSource) + "PostRequest :: no backend address for " + typeName +
                     " (no remote settings applied)",
                 Dbg::Red);
        SetErrorCode(InternetErrorCode::ServerIsNotResponding);
        return;
    }
    RequestBody body{user_id, std::nullopt, options};
    if (type == RequestType::Update || migrate) {
        std::string document = GameCore::playerInfo().SaveToJSON(migrate);
        if (document == "null") {
            Dbg::Log(std::string(kSource) + "PostRequest :: no local document to send", Dbg::Red);
            return;
        }
        body.data = std::move(document);
    }
    const std::string text = body.ToText();
    Dbg::Log("JSON to send " + typeName + " :: " + text, Dbg::Cyan);

    QueueElementRequest element;
    element.uri = endpoint->second;
    element.bodyRaw = Utf8Bytes(text);
    if (response) {
        element.response = [response = std::move(response)](const Platform::HttpResponse& answer) {
            response(answer.body);
        };
    }
    AddRequestToQueue(std::move(element));
}

void NewInternetManager::AddRequestToQueue(QueueElementRequest element) {
    FileWriter& writer = Writer();
    Dbg::Log("New request added to queue, uri - " + element.uri + ", bodyraw - " +
                 std::to_string(element.bodyRaw.size()) + " bytes",
             Dbg::Cyan);
    element.fileGeneration = writer.Append(element.ToStored());
    queueOfRequests.push_back(std::move(element));
    if (!processingRequests) {
        StartProcessing({});
    }
}

// --- the request file

NewInternetManager::FileWriter& NewInternetManager::Writer() {
    if (!_writer) {
        RestoreFromFile();
        Engine::Engine* engine = &Engine::Engine::Current();
        _writer = std::make_unique<FileWriter>(
            GameCore::localSaveManager().PathOf(SaveFileType::Requests),
            [engine](std::function<void()> work) { engine->Post(std::move(work)); });
        if (!queueOfRequests.empty()) {
            Nrbf::StoredRequestList list;
            list.reserve(queueOfRequests.size());
            for (const QueueElementRequest& element : queueOfRequests) {
                list.push_back(element.ToStored());
            }
            _writer->Replace(std::move(list));
        }
    }
    return *_writer;
}

void NewInternetManager::RestoreFromFile() {
    if (_restored) {
        return;
    }
    _restored = true;
    LocalSaveManager& files = GameCore::localSaveManager();
    std::optional<Nrbf::StoredRequestList> stored =
        files.LoadFromFile<Nrbf::StoredRequestList>(SaveFileType::Requests);
    if (!stored) {
        stored = RecoverDamagedFile(files.PathOf(SaveFileType::Requests));
    }
    if (!stored) {
        return;  // no file: nothing pending
    }
    _restoredAny = true;
    // The file is kept until the requests it holds have been delivered (the writer rewrites it as
    // they go): deleting it right after reading would lose them if the game stopped before they
    // were sent. They are older than anything queued in this run, so they go first.
    for (auto it = stored->rbegin(); it != stored->rend(); ++it) {
        queueOfRequests.push_front(QueueElementRequest::FromStored(*it));
    }
}

std::optional<Nrbf::StoredRequestList> NewInternetManager::RecoverDamagedFile(
    const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return std::nullopt;
    }
    std::string readError;
    const std::vector<std::uint8_t> bytes =
        Platform::AtomicFile::ReadAll(path, &readError).value_or(std::vector<std::uint8_t>());
    Nrbf::RequestListReader::Recovery recovery = Nrbf::RequestListReader::ReadUpToDamage(bytes);
    const std::string damage = readError.empty() ? recovery.error : readError;
    // The file is never deleted: what could not be read may still be worth reading by hand.
    const std::string kept = KeepDamagedFile(path);
    Dbg::Log(std::string(kSource) + "LoadRequests :: damaged request file " + path.string() + " (" +
                 damage + "): recovered " + std::to_string(recovery.requests.size()) + " of " +
                 std::to_string(recovery.listed) + " requests; " + kept,
             Dbg::Red);
    return std::move(recovery.requests);
}

std::string NewInternetManager::KeepDamagedFile(const std::filesystem::path& path) {
    const std::string base = path.string() + ".damaged-" + UtcNow("%Y%m%dT%H%M%SZ");
    std::error_code ec;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (std::filesystem::exists(aside, ec)) {
            continue;
        }
        std::filesystem::rename(path, aside, ec);
        return ec ? "it could not be kept (" + ec.message() + ") and will be written over"
                  : "the file is kept as " + aside;
    }
    return "it could not be kept (no free name) and will be written over";
}

void NewInternetManager::SavingRequests() {
    Writer().Rewrite();
    _writer->Flush();
}

void NewInternetManager::FlushRequestFile() {
    Writer().Flush();
}

void NewInternetManager::LoadRequests(std::function<void()> callback) {
    Writer();  // reads the file on first use
    if (!_restoredAny) {
        if (callback) {
            callback();
        }
        return;
    }
    Dbg::Log("ABOBA IT IS WORKING");
    if (processingRequests && processingRequests->IsRunning()) {
        // A run started by an append is already delivering the restored requests first.
        _completion = [first = std::move(_completion), then = std::move(callback)] {
            if (first) {
                first();
            }
            if (then) {
                then();
            }
        };
        return;
    }
    StartProcessing(std::move(callback));
}

// --- processing

void NewInternetManager::StartProcessing(std::function<void()> completion) {
    // Stops the run before, if any, and aborts its request in flight.
    _processing = Engine::RoutineScope(*this);
    _completion = std::move(completion);
    processingRequests = Engine::RoutineHandle();
    Engine::RoutineHandle handle = _processing.Start(ProcessRequests());
    if (processingRequests) {  // not if the run already ended inside Start
        processingRequests = std::move(handle);
    }
}

Engine::Routine NewInternetManager::ProcessRequests() {
    // Stopped by a retry (which replaces the run) or by the error screen; a handler called below
    // may do either, and the run must then not touch the queue again.
    const Engine::RoutineHandle self = co_await Engine::ThisRoutine{};
    while (true) {
        if (queueOfRequests.empty()) {
            std::function<void()> completion = std::exchange(_completion, {});
            processingRequests.reset();
            if (completion) {
                completion();
            }
            co_return;
        }
        const QueueElementRequest& head = queueOfRequests.front();
        Platform::HttpRequest request;
        request.method = Platform::HttpMethod::Post;
        request.url = head.uri;
        request.body.assign(head.bodyRaw.begin(), head.bodyRaw.end());
        request.headers = {{"Content-type", "application/json"}};
        request.timeoutSeconds = kRequestTimeoutSeconds;
        const std::uint64_t generation = head.fileGeneration;

        const Engine::Completion<> answered;
        Platform::HttpTransferPtr transfer = Http().Send(
            std::move(request), [answered](const Platform::HttpResponse&) { answered.Complete(); });
        AbortUnlessDone abortIfStopped(transfer);
        co_await answered;

        const Platform::HttpResponse& answer = transfer->response();
        if (!answer.ok()) {
            if (IsRefusal(answer) &&
                ++queueOfRequests.front().refusals >= kRefusalsBeforeKeptAside) {
                KeepAsideRefused(answer);
                continue;
            }
            OnRequestFailed(answer);
            if (!self.IsRunning()) {
                co_return;
            }
            const float delay = _retryDelay;
            _retryDelay = std::min(delay * 2.0f, kMaxRetryDelaySeconds);
            co_await Engine::WaitForSeconds(delay);
            continue;
        }
        co_await _writer->WhenOnDisk(generation);
        QueueElementRequest done = std::move(queueOfRequests.front());
        queueOfRequests.pop_front();
        _writer->PopFront();
        _retryDelay = kFirstRetryDelaySeconds;
        if (done.response) {
            done.response(answer);
            if (!self.IsRunning()) {
                co_return;
            }
        }
    }
}

bool NewInternetManager::IsRefusal(const Platform::HttpResponse& answer) {
    const long status = answer.status;
    return answer.result == Platform::HttpResult::ProtocolError && status >= 400 && status < 500 &&
           status != 401 && status != 408 && status != 429;
}

void NewInternetManager::KeepAsideRefused(const Platform::HttpResponse& answer) {
    QueueElementRequest refused = std::move(queueOfRequests.front());
    queueOfRequests.pop_front();
    _writer->SetAsideFront(RejectedLine(refused, answer));
    _retryDelay = kFirstRetryDelaySeconds;
    // No analytics event fits a refused request; the line below is its report.
    Dbg::Log(std::string(kSource) + "ProcessRequests :: the backend refused the request to " +
                 refused.uri + " " + std::to_string(refused.refusals) + " times (HTTP " +
                 std::to_string(answer.status) + "); it is kept in " + kRejectedFileName +
                 " and the queue goes on",
             Dbg::Red);
}

std::string NewInternetManager::RejectedLine(const QueueElementRequest& element,
                                             const Platform::HttpResponse& answer) {
    constexpr std::size_t kAnswerKept = 4096;
    nlohmann::ordered_json line;
    line["time"] = UtcNow("%Y-%m-%dT%H:%M:%SZ");
    line["uri"] = element.uri;
    line["status"] = answer.status;
    line["attempts"] = element.refusals;
    line["answer"] = answer.body.substr(0, kAnswerKept);
    const std::string body(element.bodyRaw.begin(), element.bodyRaw.end());
    if (Nrbf::Utf8::IsValid(body)) {
        line["body"] = body;
    } else {
        line["bodyHex"] = Hex(element.bodyRaw);
    }
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NewInternetManager::OnRequestFailed(const Platform::HttpResponse& answer) {
    Dbg::Log(std::string(kSource) + "ProcessRequests :: request failed [" + answer.error + "]",
             Dbg::Red);
    _writer->Rewrite();
    ErrorWindow* window =
        GameCore::windowManager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    if (window == nullptr) {
        return;
    }
    window->Init(ErrorHandling(answer.result), [] {
        if (NewInternetManager* manager = Peek()) {
            manager->RetryRequest();
        }
    });
}

void NewInternetManager::RetryRequest() {
    Dbg::Log("[NewInternetManager] :: RetryRequest :: retrying request", Dbg::Yellow);
    StartProcessing(std::move(_completion));
}

void NewInternetManager::ResumeProcessing() {
    if (queueOfRequests.empty() || (processingRequests && processingRequests->IsRunning())) {
        return;
    }
    StartProcessing(std::move(_completion));
}

::ErrorCode NewInternetManager::ErrorHandling(Platform::HttpResult result) {
    switch (result) {
        case Platform::HttpResult::ConnectionError:
            return ::ErrorCode::ConnectionError;
        case Platform::HttpResult::ProtocolError:
            return ::ErrorCode::ProtocolError;
        case Platform::HttpResult::DataProcessingError:
            return ::ErrorCode::DataProcessingError;
        default:
            return ::ErrorCode::WTFError;
    }
}

Engine::Routine NewInternetManager::StartCheckingInternet() {
    // Reaches the manager through the registry on every check: the routine belongs to the
    // episode player and may outlive this instance.
    const Engine::WaitForSeconds interval(kInternetCheckSeconds);
    while (true) {
        co_await interval;
        if (!GameCore::utils().isInternetConnected()) {
            GameCore::server().SetErrorCode(InternetErrorCode::InternetIsNotConnected);
            co_return;
        }
    }
}

// --- direct requests

void NewInternetManager::GetServerTime(std::function<void(std::optional<std::string>)> response) {
    DirectGet(GameCore::config().GetDate(), std::move(response));
}

void NewInternetManager::BundlesManifestRequest(
    const std::string& url, std::function<void(std::optional<std::string>)> response) {
    DirectGet(url, std::move(response));
}

void NewInternetManager::DirectGet(const std::string& url,
                                   std::function<void(std::optional<std::string>)> response) {
    if (_contentCacheReady && !_contentCacheReady()) {
        StartCoroutine(WaitForCacheThenGet(url, std::move(response)));
        return;
    }
    SendDirectGet(url, std::move(response));
}

Engine::Routine NewInternetManager::WaitForCacheThenGet(
    std::string url, std::function<void(std::optional<std::string>)> response) {
    while (_contentCacheReady && !_contentCacheReady()) {
        co_await Engine::NextFrame{};
    }
    SendDirectGet(url, std::move(response));
}

void NewInternetManager::SendDirectGet(const std::string& url,
                                       std::function<void(std::optional<std::string>)> response) {
    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Get;
    request.url = url;
    request.timeoutSeconds = kRequestTimeoutSeconds;
    // The answer's handler keeps nothing of the manager: it may run after the manager is gone.
    Http().Send(std::move(request), [source = gameObject().name, response = std::move(response)](
                                        const Platform::HttpResponse& answer) {
        if (answer.ok()) {
            Dbg::Log(answer.body);
            if (response) {
                response(answer.body);
            }
            return;
        }
        Dbg::Log(source + " :: Error request [" + answer.error + "]", Dbg::Red);
        if (response) {
            response(std::nullopt);
        }
    });
}

// --- lifecycle

void NewInternetManager::Update(float deltaSeconds) {
    if (!_writer) {
        return;
    }
    for (const std::string& error : _writer->TakeErrors()) {
        Dbg::Log(std::string(kSource) + "SavingRequests :: " + error, Dbg::Red);
    }
}

void NewInternetManager::OnApplicationPause(bool paused) {
    if (!paused || queueOfRequests.empty()) {
        return;
    }
    Dbg::Log("[NewInternetManager] :: OnApplicationPause :: Saving pending requests", Dbg::Yellow);
    SavingRequests();
}

void NewInternetManager::OnApplicationQuit() {
    if (queueOfRequests.empty()) {
        return;
    }
    Dbg::Log("[NewInternetManager] :: OnApplicationQuit :: Saving pending requests", Dbg::Yellow);
    SavingRequests();
}

void NewInternetManager::OnDestroy() {
    StopAllCoroutines();
    // The writer's destructor writes what is still waiting before its thread ends.
    _writer.reset();
    _ownHttp.reset();
    _http = nullptr;
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
NewInternetManager& GameCore::server() {
    return NewInternetManager::Get();
}
