// Content bundle downloads of the request layer: a HEAD request for the size, a refusal when the
// device has too little free space, then the bundle from the bundle cache when it holds that
// address and version, or else a download that is checked, cached and handed back loaded.
#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "platform/bundles/Bundle.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Network.h"

namespace {

// The size the HEAD answer gives, or -1 when the request failed or the header is missing or not
// a number.
long long ContentLength(const Platform::HttpResponse& answer) {
    if (!answer.ok()) {
        return -1;
    }
    std::optional<std::string> header = answer.Header("Content-Length");
    if (!header) {
        return -1;
    }
    long long length = -1;
    const char* end = header->data() + header->size();
    auto [rest, ec] = std::from_chars(header->data(), end, length);
    return ec == std::errc() && rest == end && length >= 0 ? length : -1;
}

// Reads a bundle's bytes; none (logged) when they are not a bundle.
std::shared_ptr<Content::Bundle> OpenBundle(const std::string& source, const std::string& url,
                                            std::string_view bytes) {
    Content::BundleReadResult read = Content::Bundle::FromBytes(bytes);
    if (!read.bundle) {
        Dbg::Log(
            "[" + source + "] :: error request [" + url + " is not a bundle: " + read.error + "]",
            Dbg::Red);
        return nullptr;
    }
    return std::make_shared<Content::Bundle>(std::move(*read.bundle));
}

// Reports a running download's progress once a frame until it ends.
Engine::Routine ReportProgress(Platform::HttpTransferPtr transfer,
                               std::function<void(float)> progress) {
    while (!transfer->isDone() && !transfer->aborted()) {
        progress(transfer->downloadProgress());
        co_await Engine::NextFrame{};
    }
}

// Serves the bundle from the cache when it holds `url` at this version, or else downloads,
// checks, caches and opens it. `response` gets the bundle, or none when the download failed.
void FetchBundle(NewInternetManager& manager, Platform::IHttp& http, const std::string& source,
                 const std::string& url, const BundleRequestData& data,
                 std::function<void(float)> progress, BundleResponse response) {
    const Platform::BundleCache cache;
    Platform::CacheRead cached = cache.Read(url, data.hash, data.crc);
    if (!cached.error.empty()) {
        Dbg::Log("[" + source + "] :: cached " + url + " dropped: " + cached.error, Dbg::Red);
    }
    if (cached.bytes) {
        std::shared_ptr<Content::Bundle> bundle = OpenBundle(source, url, *cached.bytes);
        if (bundle) {
            if (progress) {
                progress(1.0f);
            }
            response(std::move(bundle));
            return;
        }
        cache.Remove(url);  // sound bytes that are no bundle: fetch them again
    }
    Dbg::Log("[" + source + "] :: Request :: " + url, Dbg::Cyan);
    Platform::HttpRequest get;
    get.url = url;
    Platform::HttpTransferPtr transfer =
        http.Send(std::move(get), [source, url, data, progress, response = std::move(response)](
                                      const Platform::HttpResponse& answer) {
            std::shared_ptr<Content::Bundle> bundle;
            if (!answer.ok()) {
                Dbg::Log("[" + source + "] :: error request [" + answer.error + "]", Dbg::Red);
            } else if (!Platform::BundleCache::CrcMatches(answer.body, data.crc)) {
                Dbg::Log("[" + source + "] :: error request [CRC mismatch of " + url + "]",
                         Dbg::Red);
            } else {
                bundle = OpenBundle(source, url, answer.body);
            }
            if (bundle) {
                if (std::string error = Platform::BundleCache().Store(url, data.hash, answer.body);
                    !error.empty()) {
                    Dbg::Log("[" + source + "] :: cannot cache " + url + ": " + error, Dbg::Red);
                }
                if (progress) {
                    progress(1.0f);
                }
            }
            response(std::move(bundle));
        });
    if (progress) {
        manager.StartCoroutine(ReportProgress(transfer, std::move(progress)));
    }
}

}  // namespace

void NewInternetManager::BundlesRequest(const std::string& url, const BundleRequestData& data,
                                        std::function<void(float)> progress,
                                        BundleResponse response) {
    if (!response) {
        response = [](std::shared_ptr<Content::Bundle>) {};
    }
    if (!GameCore::utils().isInternetConnected()) {
        SetErrorCode(InternetErrorCode::InternetIsNotConnected);
        return;
    }
    const std::string source = gameObject().name;
    Platform::HttpRequest head;
    head.method = Platform::HttpMethod::Head;
    head.url = url;
    head.timeoutSeconds = kRequestTimeoutSeconds;
    Engine::WeakRef<NewInternetManager> self(this);
    Http().Send(std::move(head), [self, source, url, data, progress = std::move(progress),
                                  response = std::move(response)](
                                     const Platform::HttpResponse& answer) mutable {
        if (!answer.ok()) {
            Dbg::Log("[" + source + "] :: Error request [" + url + ", " + answer.error + "] ",
                     Dbg::Red);
        }
        NewInternetManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        const long long length = ContentLength(answer);
        const int64_t freeMb = Platform::Network::FreeDiskSpaceMb();
        const double sizeMb = static_cast<double>(length) * 0.000001;
        // An unreadable free space (-1) is not taken as a full disk.
        if (freeMb >= 0 && sizeMb > static_cast<double>(freeMb)) {
            manager->SetErrorCode(InternetErrorCode::ServerIsNotResponding);
            Dbg::Log(fmt::format("[{0}] :: available space {1}mb, size of content {2:g}mb", source,
                                 freeMb, sizeMb),
                     Dbg::Red);
            return;
        }
        FetchBundle(*manager, manager->Http(), source, url, data, std::move(progress),
                    std::move(response));
    });
}
