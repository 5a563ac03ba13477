// The game's only HTTP client, and the persistent first-in-first-out queue of user-document
// requests to the backend.
//
// Every request is appended, written to "/requests.dat" and sent one at a time, in order; it
// leaves the queue only after a successful answer, and its callback then runs exactly once. A
// failed request stays first: the error window is shown and the request is sent again after a
// back-off (1 s, doubling up to 30 s, back to 1 s after a success), or at once when the error
// window's button asks for a retry. A request the backend refuses (a client error that another
// attempt cannot mend, IsRefusal) three times is moved with its last answer to
// "rejected_requests.jsonl" in the data directory and logged in red; its callback never runs, and
// the queue goes on. Requests left in the file by an earlier run go
// first; their answers are discarded. A file that does not decode is never deleted: it is renamed
// to "requests.dat.damaged-<UTC time>" (logged in red), and the requests read whole before the
// damage are sent.
//
// A queued request is in the journal beside the file before AddRequestToQueue returns, so a game
// killed after that still sends it at the next start; the file itself is one whole list,
// rewritten by a writer thread, so the main thread never waits for the disk (RequestFileWriter).
// Requests are sent and their answers handled without waiting for the writer; the removal of an
// answered request reaches the file with a later write. SavingRequests() (pause, quit) waits until
// the file is written and flushed.
//
// Direct requests (server time, content manifests) bypass the queue and are never stored.
// Connection trouble is reported through ErrorCode to the observers, which bring up the
// connection error screen. Main thread only; reached as GameCore::server().
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/BundleRequestData.h"
#include "backend/InternetErrorCode.h"
#include "backend/QueueElementRequest.h"
#include "backend/RequestFileWriter.h"
#include "backend/RequestType.h"
#include "core/base/ASingletonMonoConcrete.h"
#include "core/base/ErrorCode.h"
#include "core/base/Observer.h"
#include "data/nrbf/StoredRequest.h"
#include "platform/engine/RoutineScope.h"
#include "platform/services/Http.h"

struct Options;

class NewInternetManager : public ASingletonMonoConcrete<NewInternetManager>,
                           public Observer::ISubject {
public:
    static constexpr const char* kTypeName = "NewInternetManager";
    static constexpr double kRequestTimeoutSeconds = 15.0;
    static constexpr float kFirstRetryDelaySeconds = 1.0f;
    static constexpr float kMaxRetryDelaySeconds = 30.0f;
    static constexpr float kInternetCheckSeconds = 5.0f;
    // A request the backend refuses this many times is moved to the file of rejected requests.
    static constexpr int kRefusalsBeforeKeptAside = 3;
    static constexpr const char* kRejectedFileName = RequestFileWriter::kRejectedFileName;

    NewInternetManager();
    ~NewInternetManager() override;

    std::vector<Observer::IObserver*> observers;
    std::deque<QueueElementRequest> queueOfRequests;
    // Set while a processing run owns the queue; left set when the error screen stops that run,
    // so appends do not start another until it is resumed.
    std::optional<Engine::RoutineHandle> processingRequests;
    std::map<RequestType, std::string> serverRequestTypeMap;

    // The HTTP client; not owned, must outlive the manager (or be replaced first). Without one
    // the manager makes its own libcurl client posting completions to the current engine.
    void SetHttp(Platform::IHttp* http);

    void Attach(Observer::IObserver* observer) override;
    void Detach(Observer::IObserver* observer) override;
    // Calls Update(*this, none) on every observer in order; `callback` is not used.
    void Notify(std::function<void()> callback = {}) override;

    InternetErrorCode ErrorCode() const { return errorCode; }
    // Stores the code and notifies the observers.
    void SetErrorCode(InternetErrorCode code);

    // Rebuilds the request map from the configuration's endpoints (after fresh remote settings).
    void InitServerRequestMap();

    // Builds the body (with the changed values of the document for Update, with all of it when
    // `migrate`) and queues the request; `response` gets the answer's body after success. Without
    // network the request is dropped, the observers hear InternetIsNotConnected, `response` never
    // runs and the document keeps its change marks. Without a local document where one is needed
    // nothing is sent.
    void PostRequest(RequestType type, const std::optional<std::string>& user_id,
                     const Options& options, std::function<void(const std::string& body)> response,
                     bool migrate);

    // Appends, persists and starts processing if it is idle.
    void AddRequestToQueue(QueueElementRequest element);

    // Writes the queue to the request file and waits until it is on disk (pause, quit).
    void SavingRequests();
    // Starts delivering the requests left by an earlier run; `callback` runs once the queue is
    // empty (at once when there were none).
    void LoadRequests(std::function<void()> callback);
    // Sends the first request again now, keeping the completion callback of the run it replaces.
    void RetryRequest();
    // Restarts processing after the error screen stopped it, when requests are pending.
    void ResumeProcessing();

    // The error window's code for a failed answer.
    static ::ErrorCode ErrorHandling(Platform::HttpResult result);
    // Whether `answer` refuses the request itself, so that sending it again cannot help: a client
    // error other than 401 (a sign-in to renew), 408 (a time-out) and 429 (too many requests).
    static bool IsRefusal(const Platform::HttpResponse& answer);

    // Checks the network every 5 s; the first time it is unreachable, reports
    // InternetIsNotConnected and ends. Started by the episode player on its own component.
    Engine::Routine StartCheckingInternet();

    // GETs of the server time and of a content manifest, outside the queue: `response` gets the
    // body, or none when the request failed (logged).
    void GetServerTime(std::function<void(std::optional<std::string>)> response);
    void BundlesManifestRequest(const std::string& url,
                                std::function<void(std::optional<std::string>)> response);
    // Downloads a content bundle, or takes it from the bundle cache
    // (NewInternetManagerBundles.cpp).
    void BundlesRequest(const std::string& url, const BundleRequestData& data,
                        std::function<void(float)> progress, BundleResponse response);

    // Whether the platform's content cache is ready; direct GETs wait for it a frame at a time.
    // Set by the content layer; ready when unset.
    void SetContentCacheReady(std::function<bool()> ready) {
        _contentCacheReady = std::move(ready);
    }

    // Blocks until every change of the queue so far is on disk (tests, benchmarks).
    void FlushRequestFile();
    // The back-off before the next attempt after a failure, in seconds.
    float RetryDelay() const { return _retryDelay; }

protected:
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void Update(float deltaSeconds) override;

private:
    Platform::IHttp& Http();
    RequestFileWriter& Writer();
    // Reads the request file into the front of the queue, once, before the queue first changes.
    void RestoreFromFile();
    // For a request file that does not decode: the requests read whole before the damage, with
    // the file moved aside (logged in red). None when there is no file.
    static std::optional<Nrbf::StoredRequestList> RecoverDamagedFile(
        const std::filesystem::path& path);
    // The requests of the journal at `path`, what follows a damaged record kept aside (logged).
    static Nrbf::StoredRequestList ReadJournal(const std::filesystem::path& path);
    // Renames the damaged file to "<name>.damaged-<UTC time>"; says what became of it.
    static std::string KeepDamagedFile(const std::filesystem::path& path);
    // Starts a processing run in a new scope, which stops the run before it.
    void StartProcessing(std::function<void()> completion);
    Engine::Routine ProcessRequests();
    void OnRequestFailed(const Platform::HttpResponse& answer);
    // Moves the first request, refused for the last time, to the file of rejected requests.
    void KeepAsideRefused(const Platform::HttpResponse& answer);
    // The request and its last answer as one JSON line of that file.
    static std::string RejectedLine(const QueueElementRequest& element,
                                    const Platform::HttpResponse& answer);
    void DirectGet(const std::string& url,
                   std::function<void(std::optional<std::string>)> response);
    Engine::Routine WaitForCacheThenGet(std::string url,
                                        std::function<void(std::optional<std::string>)> response);
    void SendDirectGet(const std::string& url,
                       std::function<void(std::optional<std::string>)> response);

    InternetErrorCode errorCode = InternetErrorCode::InternetIsNotConnected;
    Platform::IHttp* _http = nullptr;
    std::unique_ptr<Platform::IHttp> _ownHttp;
    std::unique_ptr<RequestFileWriter> _writer;
    bool _restored = false;
    bool _restoredAny = false;
    std::function<void()> _completion;  // of the current (or stopped) processing run
    Engine::RoutineScope _processing;   // the current processing run
    float _retryDelay = kFirstRetryDelaySeconds;
    std::function<bool()> _contentCacheReady;
};
