/*
 * Runs transfers on one worker thread. Send packs a request into a Job, queues it under the mutex
 * and wakes the worker; Run hands queued jobs to curl through StartJob, drives them and passes
 * ended ones to FinishJob. FinishJob fills in the response and posts the completion, so the
 * callback runs where the poster runs it. The mutex guards the queue and the stop flag, while the
 * transfer's atomics carry progress and aborts between threads.
 */
#include "platform/services/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace Platform {

// Holds what curl points to during a transfer: the post body, header list, error buffer and
// response strings. It must therefore outlive its easy handle.
struct CurlHttp::Job {
    HttpRequest request;
    HttpCallback done;
    HttpTransferPtr transfer;
    HttpResponse response;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Job() { curl_slist_free_all(headerList); }
};

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// Curl takes a returned count other than the one it passed as a write error and ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string Trim(std::string text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// Called once per header line. Only the first colon splits, so "X: a:b" gives "X" and "a:b", and
// Trim takes off the line ending; the blank last line matches neither branch.
size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        static_cast<HttpHeaders*>(user)->emplace_back(Trim(line.substr(0, colon)),
                                                      Trim(line.substr(colon + 1)));
    } else if (line.rfind("HTTP/", 0) == 0) {
        static_cast<HttpHeaders*>(user)->clear();  // a new response (after a redirect or 100)
    }
    return size * count;
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    if (transfer->aborted()) {
        // A non-zero return makes curl end the transfer, which is how Abort() reaches a running
        // one.
        return 1;
    }
    if (total > 0) {
        transfer->SetProgress(static_cast<float>(static_cast<double>(now) / total));
    }
    return 0;
}

HttpResult ResultOf(CURLcode code, long status) {
    switch (code) {
        case CURLE_OK:
            // A 404 arrives as CURLE_OK, since curl fails on HTTP statuses only when asked to.
            return status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_RECV_ERROR:
            return HttpResult::DataProcessingError;
        default:
            return HttpResult::ConnectionError;
    }
}

}  // namespace

CurlHttp::CurlHttp(MainThreadPoster poster) : _poster(std::move(poster)) {
    // Set up once, by the first instance, before any curl handle is made.
    static CurlGlobal global;
    _multi = curl_multi_init();
    _worker = std::thread([this] { Run(); });
}

CurlHttp::~CurlHttp() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    // Ends a poll in progress so that the worker soon sees the flag. The join must come before the
    // multi handle is freed, as Run uses it until it returns.
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    _worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpTransferPtr CurlHttp::Send(HttpRequest request, HttpCallback done) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    job->transfer = std::make_shared<HttpTransfer>();
    HttpTransferPtr transfer = job->transfer;
    {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    return transfer;
}

void CurlHttp::StartJob(void* multi, std::unique_ptr<Job> job) {
    CURL* easy = curl_easy_init();
    const HttpRequest& request = job->request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job->response.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &job->response.headers);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, job->transfer.get());
    if (request.timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(request.timeoutSeconds * 1000));
    }
    if (request.method == HttpMethod::Head) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl keeps only the pointer, so the body must stay in the job; the explicit size lets it
        // contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    job->headerList = curl_slist_append(job->headerList, "Expect:");
    for (const auto& [name, value] : request.headers) {
        job->headerList = curl_slist_append(job->headerList, (name + ": " + value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headerList);
    // The easy handle carries the job from here on; FinishJob or the end of Run takes it back and
    // frees it.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, job.release());
    curl_multi_add_handle(static_cast<CURLM*>(multi), easy);
    _active.push_back(easy);
}

void CurlHttp::FinishJob(void* multi, void* easy, int code) {
    Job* raw = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_PRIVATE, &raw);
    // Shared rather than unique, because std::function needs a callable that can be copied.
    std::shared_ptr<Job> job(raw);
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    std::erase(_active, easy);
    if (job->transfer->aborted()) {
        return;
    }
    const auto curlCode = static_cast<CURLcode>(code);
    job->response.status = status;
    job->response.result = ResultOf(curlCode, status);
    if (curlCode != CURLE_OK) {
        job->response.error = job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(curlCode);
    } else if (status >= 400) {
        job->response.error = "HTTP/1.1 " + std::to_string(status);
    }
    _poster([job] {
        // Checked again because Abort() may come between the post and this call. The lambda holds
        // the job and not this, so it can still run after the CurlHttp is gone.
        if (job->transfer->aborted()) {
            return;
        }
        job->transfer->Complete(job->response);
        if (job->done) {
            job->done(job->transfer->response());
        }
    });
}

void CurlHttp::Run() {
    auto* multi = static_cast<CURLM*>(_multi);
    for (;;) {
        std::deque<std::unique_ptr<Job>> incoming;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                break;
            }
            incoming.swap(_incoming);
        }
        for (auto& job : incoming) {
            StartJob(multi, std::move(job));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                // The result is passed by value, as removing the handle in FinishJob invalidates
                // the message.
                FinishJob(multi, message->easy_handle, message->data.result);
            }
        }
        // Waits for socket activity, a wakeup from Send or the destructor, or at most 100 ms.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Drop what is still running: the owner is going away.
    for (void* easy : _active) {
        Job* raw = nullptr;
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_PRIVATE, &raw);
        curl_multi_remove_handle(multi, static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        // Freed only after the cleanup, as the handle points into the job.
        delete raw;
    }
    _active.clear();
}

}  // namespace Platform
