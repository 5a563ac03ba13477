/*
 * Turns game requests into queued HTTP posts, keeps them in step with the request file and
 * delivers them one by one from a coroutine. PostRequest builds a body and hands it to
 * AddRequestToQueue, which journals it, appends it and starts ProcessRequests when no run is set.
 * The queue and the writer's list must change in the same order, because the writer removes from
 * the front: a pop here is paired with PopFront or SetAsideFront. Writer() has to come before the
 * queue first changes, as it restores the requests of an earlier run. Direct GETs share the HTTP
 * client but not the queue.
 */
#include "backend/NewInternetManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "backend/ConfigurationManager.h"
#include "backend/RequestBody.h"
#include "backend/RequestFileWriter.h"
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
#include "platform/engine/RoutineScheduler.h"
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
    // Both formats used here fit: the longer gives 20 characters and a terminator. If a result did
    // not fit, strftime would return 0 and the text would be empty.
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, format, &utc));
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0x4F gives 4 and then 15, so "4f".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

NewInternetManager::NewInternetManager() = default;
NewInternetManager::~NewInternetManager() = default;

// An outside client replaces and destroys the manager's own one, while passing the own client back
// keeps it. After a null, the next Http() call makes a new client.
void NewInternetManager::SetHttp(Platform::IHttp* http) {
    _http = http;
    if (http != _ownHttp.get()) {
        _ownHttp.reset();
    }
}

Platform::IHttp& NewInternetManager::Http() {
    if (_http == nullptr) {
        Engine::Engine* engine = &Engine::Current();
        // The callback keeps a plain pointer to the engine that is current now, so that engine
        // must outlive the client.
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

// Removes the first match: an observer attached twice is still told once per change afterwards.
// One that is not attached is ignored.
void NewInternetManager::Detach(Observer::IObserver* observer) {
    auto found = std::find(observers.begin(), observers.end(), observer);
    if (found != observers.end()) {
        observers.erase(found);
    }
}

void NewInternetManager::Notify(std::function<void()> callback) {
    // A copy: an observer may detach itself (or others) while it is told.
    const std::vector<Observer::IObserver*> current = observers;
    // An observer detached during the round is still told, since the copy holds its pointer, so it
    // must stay alive until the round ends.
    for (Observer::IObserver* observer : current) {
        observer->Update(*this, {});
    }
}

void NewInternetManager::SetErrorCode(InternetErrorCode code) {
    // Stored before the round, so that observers asking ErrorCode() see the new value. Setting the
    // same code again notifies again.
    errorCode = code;
    Notify();
}

// --- requests

void NewInternetManager::InitServerRequestMap() {
    const ConfigurationManager& config = GameCore::config();
    // Replaces the whole map. Requests already queued carry their own copy of the address and
    // still go to the old one.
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
        // SaveToJSON gives the text "null" when there is no document. Unlike the two exits above,
        // this one leaves the error code alone, so the observers hear nothing.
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
        // Narrows the answer to its body. Without a callback the element's `response` stays empty,
        // which ProcessRequests tests before calling it.
        element.response = [response = std::move(response)](const Platform::HttpResponse& answer) {
            response(answer.body);
        };
    }
    AddRequestToQueue(std::move(element));
}

void NewInternetManager::AddRequestToQueue(QueueElementRequest element) {
    // Fetched before the element joins the queue: the first call writes the whole restored queue
    // to the file. With the new element already in it, the Append below would store that element
    // twice.
    RequestFileWriter& writer = Writer();
    Dbg::Log("New request added to queue, uri - " + element.uri + ", bodyraw - " +
                 std::to_string(element.bodyRaw.size()) + " bytes",
             Dbg::Cyan);
    writer.Append(element.ToStored());  // in the journal from here on
    queueOfRequests.push_back(std::move(element));
    if (!processingRequests) {
        StartProcessing({});
    }
}

// --- the request file

RequestFileWriter& NewInternetManager::Writer() {
    if (!_writer) {
        // Both the file and its journal are read before a writer for the same path exists, so
        // nothing can change them during the read.
        RestoreFromFile();
        _writer = std::make_unique<RequestFileWriter>(
            GameCore::localSaveManager().PathOf(SaveFileType::Requests));
        // Gives the writer the same list as the queue, file and journal requests together, so that
        // its later removals from the front hit the same requests.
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
    // A second read would put the same requests into the queue again.
    if (_restored) {
        return;
    }
    _restored = true;
    LocalSaveManager& files = GameCore::localSaveManager();
    const std::string& path = files.PathOf(SaveFileType::Requests);
    std::optional<Nrbf::StoredRequestList> stored =
        files.LoadFromFile<Nrbf::StoredRequestList>(SaveFileType::Requests);
    // An absent file and one that does not decode both arrive here as none; RecoverDamagedFile
    // tells them apart by looking for the file.
    if (!stored) {
        stored = RecoverDamagedFile(path);
    }
    // The journal holds what was queued after the file was last written (the removals of
    // answered requests may not have reached the file): it goes after the file's requests.
    Nrbf::StoredRequestList journaled = ReadJournal(RequestFileWriter::JournalOf(path));
    // A journal without a request file is enough to restore from: the list then starts empty.
    if (!journaled.empty()) {
        stored = stored.value_or(Nrbf::StoredRequestList());
        stored->insert(stored->end(), std::make_move_iterator(journaled.begin()),
                       std::make_move_iterator(journaled.end()));
    }
    if (!stored) {
        return;  // no file: nothing pending
    }
    // Set for an empty list too. LoadRequests then starts a run that finds the queue empty and
    // calls the completion.
    _restoredAny = true;
    // The file is kept until the requests it holds have been delivered (the writer rewrites it as
    // they go): deleting it right after reading would lose them if the game stopped before they
    // were sent. They are older than anything queued in this run, so they go first.
    for (auto it = stored->rbegin(); it != stored->rend(); ++it) {
        // Walked backwards because push_front reverses the order: for stored A, B, C it pushes C,
        // B, A, and the queue reads A, B, C ahead of anything already there.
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
    // A read error wins over the decoder's message, which in that case would only describe the
    // empty bytes used in place of the file.
    const std::string damage = readError.empty() ? recovery.error : readError;
    // The file is never deleted: what could not be read may still be worth reading by hand.
    const std::string kept = KeepDamagedFile(path);
    Dbg::Log(std::string(kSource) + "LoadRequests :: damaged request file " + path.string() + " (" +
                 damage + "): recovered " + std::to_string(recovery.requests.size()) + " of " +
                 std::to_string(recovery.listed) + " requests; " + kept,
             Dbg::Red);
    // A list even when nothing was recovered; none is kept for a file that was not found.
    return std::move(recovery.requests);
}

Nrbf::StoredRequestList NewInternetManager::ReadJournal(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return {};
    }
    std::string readError;
    const std::vector<std::uint8_t> bytes =
        Platform::AtomicFile::ReadAll(path, &readError).value_or(std::vector<std::uint8_t>());
    RequestFileWriter::Journal journal = RequestFileWriter::ReadJournal(bytes);
    const std::string damage = readError.empty() ? journal.damage : readError;
    // A damaged journal is moved aside while the log text is put together; an undamaged one keeps
    // its name. The requests read are returned either way.
    if (!damage.empty()) {
        Dbg::Log(std::string(kSource) + "LoadRequests :: damaged request journal " + path.string() +
                     " (" + damage + "): recovered " + std::to_string(journal.requests.size()) +
                     " requests; " + KeepDamagedFile(path),
                 Dbg::Red);
    }
    return std::move(journal.requests);
}

std::string NewInternetManager::KeepDamagedFile(const std::filesystem::path& path) {
    const std::string base = path.string() + ".damaged-" + UtcNow("%Y%m%dT%H%M%SZ");
    std::error_code ec;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // The first try has no suffix, the following ones run from "-2" to "-100", for files set
        // aside within the same second.
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // Checked first because a rename replaces an existing file of that name, which would lose
        // the copy kept earlier.
        if (std::filesystem::exists(aside, ec)) {
            continue;
        }
        std::filesystem::rename(path, aside, ec);
        // Either sentence ends the caller's log line. A failed rename is not tried again under
        // another name.
        return ec ? "it could not be kept (" + ec.message() + ") and will be written over"
                  : "the file is kept as " + aside;
    }
    return "it could not be kept (no free name) and will be written over";
}

void NewInternetManager::SavingRequests() {
    // Writer() makes the writer if there is none yet, which the direct use of `_writer` below
    // relies on. Rewrite asks for the whole list to be written, and Flush waits for it.
    Writer().Rewrite();
    _writer->Flush();
}

void NewInternetManager::FlushRequestFile() {
    Writer().Flush();
}

void NewInternetManager::LoadRequests(std::function<void()> callback) {
    Writer();  // reads the file on first use
    // Meaningful only after the Writer() call above, whose restore sets the flag. With nothing
    // restored the callback runs at once, even if requests queued since then are still being sent.
    if (!_restoredAny) {
        if (callback) {
            callback();
        }
        return;
    }
    Dbg::Log("ABOBA IT IS WORKING");
    // The new callback is chained behind the one already waiting, so both run, oldest first, when
    // the queue is empty.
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
    // An empty handle marks the queue as busy before Start, which may run the coroutine up to its
    // first wait or even to its end. If the run ends there, ProcessRequests clears this field and
    // the test below leaves it clear; storing the finished handle would make later appends wait
    // for a run that is over.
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
            // The callback is taken out and the busy mark cleared before the call, because the
            // callback may queue a request, and that append must find the queue idle to start a
            // new run.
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

        // The handler holds its own copy, so it needs nothing from this coroutine's frame if the
        // run is stopped before the answer comes.
        const Engine::Completion<> answered;
        Platform::HttpTransferPtr transfer = Http().Send(
            std::move(request), [answered](const Platform::HttpResponse&) { answered.Complete(); });
        AbortUnlessDone abortIfStopped(transfer);
        co_await answered;

        // A reference into the transfer, which `transfer` keeps alive to the end of this pass,
        // including the calls below that receive the answer.
        const Platform::HttpResponse& answer = transfer->response();
        if (!answer.ok()) {
            // The count grows for refusals alone, as the second operand is skipped for other
            // failures. With a limit of 3, refusals one and two go on to the error window and the
            // back-off, while the third moves the request aside and the next one is sent without a
            // wait.
            if (IsRefusal(answer) &&
                ++queueOfRequests.front().refusals >= kRefusalsBeforeKeptAside) {
                KeepAsideRefused(answer);
                continue;
            }
            OnRequestFailed(answer);
            if (!self.IsRunning()) {
                co_return;
            }
            // The wait uses the value before doubling, so repeated failures wait 1, 2, 4, 8, 16,
            // 30 and then 30 seconds again: twice 16 is 32, which the limit cuts to 30.
            const float delay = _retryDelay;
            _retryDelay = std::min(delay * 2.0f, kMaxRetryDelaySeconds);
            co_await Engine::WaitForSeconds(delay);
            continue;
        }
        // The request was in the journal before it was sent; its removal is written when the
        // writer next can.
        QueueElementRequest done = std::move(queueOfRequests.front());
        // Removed from the queue and the writer before its callback runs. The callback may replace
        // this run, and the new run would send the request again if it were still first.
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
    // For example, 404 is a refusal. 503 is not, nor is a lost connection, and both are retried
    // without a limit on attempts.
    const long status = answer.status;
    return answer.result == Platform::HttpResult::ProtocolError && status >= 400 && status < 500 &&
           status != 401 && status != 408 && status != 429;
}

void NewInternetManager::KeepAsideRefused(const Platform::HttpResponse& answer) {
    QueueElementRequest refused = std::move(queueOfRequests.front());
    queueOfRequests.pop_front();
    // Takes the front request off the writer's list, matching the pop above. The line is built
    // from the moved element, which still has its address, body and count.
    _writer->SetAsideFront(RejectedLine(refused, answer));
    // The next request starts with the shortest back-off, since this one's refusals say nothing
    // about it.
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
    // Cut by bytes, so a character of several bytes may be split at the end; the `replace` handler
    // below turns such a remnant into a replacement character where dump would otherwise throw.
    line["answer"] = answer.body.substr(0, kAnswerKept);
    const std::string body(element.bodyRaw.begin(), element.bodyRaw.end());
    // JSON strings hold UTF-8, so a body of other bytes goes in as hex, which keeps it exact where
    // replacement characters would lose data.
    if (Nrbf::Utf8::IsValid(body)) {
        line["body"] = body;
    } else {
        line["bodyHex"] = Hex(element.bodyRaw);
    }
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
    // each record stays a single line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NewInternetManager::OnRequestFailed(const Platform::HttpResponse& answer) {
    Dbg::Log(std::string(kSource) + "ProcessRequests :: request failed [" + answer.error + "]",
             Dbg::Red);
    // Asks for a fresh file without waiting for it, unlike SavingRequests.
    _writer->Rewrite();
    ErrorWindow* window =
        GameCore::windowManager().OpenWindow<ErrorWindow>(false, WindowBGPos::overAll, true);
    // Without a window there is no retry button, but the caller's back-off still sends the request
    // again.
    if (window == nullptr) {
        return;
    }
    // The manager is looked up when the button is pressed instead of being captured, as it may be
    // gone by then.
    window->Init(ErrorHandling(answer.result), [] {
        if (NewInternetManager* manager = Peek()) {
            manager->RetryRequest();
        }
    });
}

void NewInternetManager::RetryRequest() {
    Dbg::Log("[NewInternetManager] :: RetryRequest :: retrying request", Dbg::Yellow);
    // Replaces the run even in the middle of a request or a back-off. The delay is not reset: a
    // retry during the first 1 s wait that fails again is followed by a wait of 2 s.
    StartProcessing(std::move(_completion));
}

void NewInternetManager::ResumeProcessing() {
    // Unlike RetryRequest, this leaves a live run alone, so a request in flight is not aborted.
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
        // Catches whatever the cases above do not name, so the window gets a code for any result.
        default:
            return ::ErrorCode::WTFError;
    }
}

Engine::Routine NewInternetManager::StartCheckingInternet() {
    // Reaches the manager through the registry on every check: the routine belongs to the
    // episode player and may outlive this instance.
    const Engine::WaitForSeconds interval(kInternetCheckSeconds);
    while (true) {
        // The wait comes first, so the first check is made 5 s after the start.
        co_await interval;
        if (!GameCore::utils().isInternetConnected()) {
            GameCore::server().SetErrorCode(InternetErrorCode::InternetIsNotConnected);
            // Ends after one report; watching goes on only if the routine is started again.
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
    // Without a predicate, or with a ready cache, the request goes out within this call; otherwise
    // a coroutine of this component waits for the cache.
    if (_contentCacheReady && !_contentCacheReady()) {
        StartCoroutine(WaitForCacheThenGet(url, std::move(response)));
        return;
    }
    SendDirectGet(url, std::move(response));
}

// Takes `url` by value because the coroutine lives on after its caller's reference is gone. If it
// is stopped while waiting, nothing is sent and `response` does not run.
Engine::Routine NewInternetManager::WaitForCacheThenGet(
    std::string url, std::function<void(std::optional<std::string>)> response) {
    while (_contentCacheReady && !_contentCacheReady()) {
        co_await Engine::NextFrame{};
    }
    SendDirectGet(url, std::move(response));
}

void NewInternetManager::SendDirectGet(const std::string& url,
                                       std::function<void(std::optional<std::string>)> response) {
    // Tried once: a failure goes to `response` as none, with no retry and no error window.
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
    // Looks at the field and does not call Writer(), so a frame update does not set off the
    // restore. Errors the writer has collected are taken out and logged here.
    if (!_writer) {
        return;
    }
    for (const std::string& error : _writer->TakeErrors()) {
        Dbg::Log(std::string(kSource) + "SavingRequests :: " + error, Dbg::Red);
    }
}

void NewInternetManager::OnApplicationPause(bool paused) {
    // Resuming (`paused` false) needs no write. On a pause the write is waited for, as a paused
    // game may be ended without another call.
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
    // Stopped first: a GET still waiting for the content cache would otherwise go on to use the
    // client released below.
    StopAllCoroutines();
    // The writer's destructor writes what is still waiting before its thread ends.
    _writer.reset();
    _ownHttp.reset();
    // Cleared along with the own client, which it may point to; a client set from outside is just
    // forgotten, not destroyed.
    _http = nullptr;
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
NewInternetManager& GameCore::server() {
    return NewInternetManager::Get();
}
