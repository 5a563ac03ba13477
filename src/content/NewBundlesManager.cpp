/*
 * Loads content bundles in two steps, first a small text manifest that gives the version, then the
 * bundle itself under that version. Loaded bundles are kept by name in one table, where a null
 * entry marks a load in progress. An episode load turns the episode, its dependencies and the
 * default bundles into tasks that come back here one by one, while a coroutine reports progress.
 * Requests answer later, so their handlers hold the manager weakly and do nothing once it is gone.
 */
#include "content/NewBundlesManager.h"

#include <fmt/format.h>

#include <utility>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "backend/SeasonConfig.h"
#include "content/BundleTask.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/tasks/TasksManager.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/engine/GameObject.h"

namespace {

// Percent-escapes everything but unreserved characters, so a name (with its spaces) is one path
// segment and can never reach another path of the server.
std::string EscapePathSegment(const std::string& name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned so that bytes above 127 give valid digit indexes. A space (0x20) has the
    // halves 2 and 0 and becomes "%20"; a two-byte UTF-8 letter becomes two such groups.
    for (unsigned char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('%');
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

}  // namespace

// --- names and versions

std::string NewBundlesManager::AddressOf(const std::string& name) {
    // The base address is joined as it stands, with no separator added.
    return GameCore::config().BundlesUrl + EscapePathSegment(name);
}

std::string NewBundlesManager::EpisodeBundleName(int seasonNumber, const std::string& episodeName) {
    // The first season's bundles carry no suffix: "ep1" stays "ep1" for season 1 and becomes
    // "ep1_s2" for season 2.
    if (seasonNumber <= 1) {
        return episodeName;
    }
    return episodeName + "_s" + std::to_string(seasonNumber);
}

// Hashes only the version part of the manifest. Downloads and the cache check in
// DownloadedContentManager both use this value, so a change here would make cached bundles look
// outdated.
Platform::Hash128 NewBundlesManager::VersionOf(const std::string& manifestText) {
    return Platform::Hash128::Compute(Content::BundleManifest::VersionText(manifestText));
}

const std::vector<std::string>& NewBundlesManager::GalleryBundles() {
    static const std::vector<std::string> names = {"illustrations_s3", "illustrations_s2",
                                                   "achievments"};
    return names;
}

// Gives null both for a name that was never requested and for one still loading.
const Content::Bundle* NewBundlesManager::FindBundle(const std::string& name) const {
    auto found = Bundles.find(name);
    return found != Bundles.end() ? found->second.get() : nullptr;
}

// --- requests

void NewBundlesManager::ReadManifest(const std::string& name, ManifestRead then,
                                     std::function<void()> onFailure) {
    Engine::WeakRef<NewBundlesManager> self(this);
    GameCore::server().BundlesManifestRequest(
        AddressOf(name) + std::string(Content::kManifestSuffix),
        [self, then = std::move(then),
         onFailure = std::move(onFailure)](std::optional<std::string> text) {
            NewBundlesManager* manager = self.Get();
            if (manager == nullptr) {
                return;
            }
            // Without a text `then` is never called. The optional `onFailure` runs first, then the
            // general failure handling.
            if (!text) {
                if (onFailure) {
                    onFailure();
                }
                manager->Fail();
                return;
            }
            then(*manager, *text);
        });
}

// The callback gets a null bundle when the download failed; each caller decides what that means.
void NewBundlesManager::Download(const std::string& name, const Platform::Hash128& version,
                                 uint32_t crc,
                                 std::function<void(std::shared_ptr<Content::Bundle>)> callback) {
    GameCore::server().BundlesRequest(AddressOf(name), BundleRequestData{version, crc}, {},
                                      std::move(callback));
}

// Ends every coroutine of this manager, including the progress report of an episode load, so that
// load's callback does not run after a failure.
void NewBundlesManager::Fail() {
    StopAllCoroutines();
    GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
}

// --- failed and refused downloads

void NewBundlesManager::RequestErrorWatch::Update(Observer::ISubject&,
                                                  const std::function<void()>&) {
    // Unfinished entries are dropped on any report from the server, whichever request caused it.
    _owner.ForgetUnloaded();
}

void NewBundlesManager::WatchRequestErrors() {
    NewInternetManager& server = GameCore::server();
    // Attaches once per server object; only a different server gets a new attachment.
    if (_watched.Get() == &server) {
        return;
    }
    server.Attach(&_errorWatch);
    _watched.Reset(&server);
}

// A null entry left by a failed load would make LoadDependencies take the bundle for present and
// never request it again. Entries that hold a bundle stay.
void NewBundlesManager::ForgetUnloaded() {
    std::erase_if(Bundles, [](const auto& entry) { return entry.second == nullptr; });
}

void NewBundlesManager::OnDestroy() {
    // The watch is part of this manager, so a server that outlives it must not keep a pointer to
    // it. The weak reference is empty if the server went first.
    if (NewInternetManager* server = _watched.Get()) {
        server->Detach(&_errorWatch);
    }
}

// --- single bundles

void NewBundlesManager::LoadDependencies(const std::string& depName, Callback callback) {
    // Tests for the entry, not for the bundle, so a load in progress also counts. The callback may
    // therefore run before the bundle can be found in the table.
    if (Bundles.count(depName) > 0) {
        Dbg::Log(fmt::format("Bundle existed [{0}]", depName));
        if (callback) {
            callback();
        }
        return;
    }
    // Watching starts before the placeholder is added, so that a reported error can clear it.
    WatchRequestErrors();
    // Reserves the name, so a second request made meanwhile does not download the bundle again.
    Bundles.emplace(depName, nullptr);
    Dbg::Log(fmt::format("Bundle is not existing [{0}]", depName));
    Engine::WeakRef<NewBundlesManager> self(this);
    ReadManifest(depName, [self, depName, callback = std::move(callback)](
                              NewBundlesManager& manager, const std::string& text) mutable {
        const Platform::Hash128 version = VersionOf(text);
        // The index also puts the placeholder back if ForgetUnloaded removed it while the manifest
        // was on its way.
        if (manager.Bundles[depName] != nullptr) {
            // Another load filled the entry meanwhile: the bundle is there, so this load is
            // done too (an episode task waiting for it would otherwise never finish).
            if (callback) {
                callback();
            }
            return;
        }
        manager.Download(depName, version, 0,
                         [self, depName,
                          callback = std::move(callback)](std::shared_ptr<Content::Bundle> bundle) {
                             NewBundlesManager* manager = self.Get();
                             if (manager == nullptr) {
                                 return;
                             }
                             // The callback stays uncalled, so a BundleTask waiting on this load
                             // remains unfinished.
                             if (!bundle) {
                                 manager->Fail();
                                 return;
                             }
                             // Read before the move below, which leaves `bundle` empty.
                             const std::string loadedName = bundle->Name();
                             manager->Bundles[depName] = std::move(bundle);
                             Dbg::Log("Bundle loaded [" + loadedName + "]");
                             if (callback) {
                                 callback();
                             }
                         });
    });
}

void NewBundlesManager::LoadPostersBySeason(int seasonNumber, Callback callback) {
    Dbg::Log(fmt::format("[{0}] :: Loading posters for season {1} started", gameObject().name,
                         seasonNumber));
    const SeasonConfig* season = GameCore::config().GetSeasonConfig(seasonNumber);
    // An unknown season ends like a failed request: the error code is set and the callback does
    // not run.
    if (season == nullptr) {
        Dbg::Log(fmt::format("[{0}] :: no configuration for season {1}", gameObject().name,
                             seasonNumber),
                 Dbg::Red);
        Fail();
        return;
    }
    LoadPosterBundle(season->postersBundleName, std::move(callback));
}

void NewBundlesManager::LoadSeasonPreviewPosters(Callback callback) {
    LoadPosterBundle(kSeasonPostersBundle, std::move(callback));
}

// Unlike LoadDependencies it neither looks in the table nor reserves an entry: every call reads
// the manifest and requests the bundle.
void NewBundlesManager::LoadPosterBundle(const std::string& name, Callback callback) {
    Engine::WeakRef<NewBundlesManager> self(this);
    // Covers only a failed manifest read; a failed download is logged in its own handler below.
    const auto onFailure = [name] {
        if (name == kSeasonPostersBundle) {
            Dbg::Log("SEASONS POSTER LOAD ERROR", Dbg::Red);
        }
    };
    ReadManifest(
        name,
        [self, name, callback = std::move(callback)](NewBundlesManager& manager,
                                                     const std::string& text) mutable {
            const Platform::Hash128 version = VersionOf(text);
            if (!version.IsValid()) {
                return;
            }
            manager.Download(
                name, version, 0,
                [self, name,
                 callback = std::move(callback)](std::shared_ptr<Content::Bundle> bundle) {
                    NewBundlesManager* manager = self.Get();
                    if (manager == nullptr) {
                        return;
                    }
                    if (!bundle) {
                        Dbg::Log("[" + manager->gameObject().name + "] Error", Dbg::Red);
                        manager->Fail();
                        return;
                    }
                    const std::string loadedName = bundle->Name();
                    // A second load of the same posters replaces the first.
                    manager->Bundles[name] = std::move(bundle);
                    if (callback) {
                        callback();
                    }
                    Dbg::Log("Bundle loaded " + loadedName);
                });
        },
        onFailure);
}

// --- versions

void NewBundlesManager::StartLoadAllPosterHash(std::function<void(int)> callback) {
    // One slot per season, emptied at each start, so a season whose manifest has not been read
    // holds a default hash.
    postersHash.assign(size_t(GameCore::config().GameDataConfig().SeasonsCount()), {});
    ReadPosterHash(0, std::move(callback));
}

// Reads one manifest at a time, each answer starting the next. A failed read or a season without
// configuration ends the chain, and the later seasons get no call.
void NewBundlesManager::ReadPosterHash(size_t index, std::function<void(int)> callback) {
    if (index >= postersHash.size()) {
        return;
    }
    const SeasonConfig* season = GameCore::config().GetSeasonConfig(int(index) + 1);
    if (season == nullptr) {
        return;
    }
    ReadManifest(season->postersBundleName,
                 [index, callback = std::move(callback)](NewBundlesManager& manager,
                                                         const std::string& text) mutable {
                     // Stored before the callback runs, because the callback looks the hash up by
                     // its index. The callback is called without a check, so it must not be empty.
                     manager.postersHash[index] = VersionOf(text);
                     callback(int(index));
                     manager.ReadPosterHash(index + 1, std::move(callback));
                 });
}

void NewBundlesManager::LoadGalleryBundlesHash(Callback callback) {
    ReadGalleryManifest(0, std::move(callback));
}

// Walks the gallery list in order, one request at a time, and discards the texts. The callback
// runs past the last entry, so it means that every manifest could be read.
void NewBundlesManager::ReadGalleryManifest(size_t index, Callback callback) {
    if (index >= GalleryBundles().size()) {
        if (callback) {
            callback();
        }
        return;
    }
    ReadManifest(GalleryBundles()[index],
                 [index, callback = std::move(callback)](NewBundlesManager& manager,
                                                         const std::string&) mutable {
                     manager.ReadGalleryManifest(index + 1, std::move(callback));
                 });
}

// --- the main manifest and episodes

void NewBundlesManager::LoadManifests(const std::string& episodeName,
                                      std::function<void(std::vector<std::string>)> callback) {
    Engine::WeakRef<NewBundlesManager> self(this);
    ReadManifest(bundlesManifestName, [self, episodeName, callback = std::move(callback)](
                                          NewBundlesManager& manager,
                                          const std::string& text) mutable {
        // Any answer that is not a manifest stops here, before a version is computed from it and a
        // download is started.
        if (!Content::BundleManifest::IsManifestText(text)) {
            Dbg::Log("[" + manager.gameObject().name + "] :: LoadManifests :: " +
                         manager.bundlesManifestName + " has no manifest text",
                     Dbg::Red);
            manager.Fail();
            return;
        }
        // The only download here that passes the configured checksum; the other loads pass 0.
        manager.Download(
            manager.bundlesManifestName, VersionOf(text), GameCore::config().crc,
            [self, episodeName,
             callback = std::move(callback)](std::shared_ptr<Content::Bundle> bundle) mutable {
                NewBundlesManager* manager = self.Get();
                if (manager == nullptr) {
                    return;
                }
                // A failed download starts over from the manifest with the same callback, where
                // other loads call Fail.
                if (!bundle) {
                    manager->LoadManifests(episodeName, std::move(callback));
                    return;
                }
                const Content::BundleAsset* asset = bundle->Find(
                    Content::kDependencyManifestAsset, Content::AssetKind::DependencyManifest);
                // This message stands when the bundle lacks the asset; otherwise FromJson receives
                // the string for its own error.
                std::string error = "no dependency manifest";
                std::optional<Content::AssetBundleManifest> manifest;
                if (asset != nullptr) {
                    manifest = Content::AssetBundleManifest::FromJson(asset->bytes, error);
                }
                // Must come after the parsing, which reads the asset's bytes, and is done whether
                // or not that succeeded.
                bundle->ReleaseAssetBytes();
                if (!manifest) {
                    Dbg::Log("[" + manager->gameObject().name + "] :: LoadManifests :: " + error,
                             Dbg::Red);
                    manager->Fail();
                    return;
                }
                // Kept for the manager's later use: the next LoadEpisode takes its dependencies
                // from here without a request.
                manager->Manifest =
                    std::make_shared<Content::AssetBundleManifest>(std::move(*manifest));
                callback(manager->Manifest->GetAllDependencies(episodeName));
            });
    });
}

void NewBundlesManager::LoadEpisode(const std::string& episodeName, Progress progress,
                                    Callback callback) {
    auto tasks = std::make_shared<TasksManager>();
    // The episode's own bundle is always a task, so the list is never empty even without
    // dependencies.
    tasks->AddTask(std::make_shared<BundleTask>(episodeName));
    Engine::WeakRef<NewBundlesManager> self(this);
    // Written once for both ways in: called directly when the manifest is known, or handed to
    // LoadManifests as its callback.
    auto startAll = [self, tasks, progress = std::move(progress), callback = std::move(callback)](
                        const std::vector<std::string>& dependencies) mutable {
        NewBundlesManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        for (const std::string& name : dependencies) {
            tasks->AddTask(std::make_shared<BundleTask>(name));
        }
        // A bundle named in both lists gets two tasks. The second finds the table entry and
        // finishes at once, so nothing is downloaded twice.
        for (const std::string& name : manager->defaultBundles) {
            tasks->AddTask(std::make_shared<BundleTask>(name));
        }
        // The routine takes its total from the tasks still listed, so it is started before the
        // processing; bundles already present finish at once and would be missing from the count.
        manager->StartCoroutine(
            manager->ReportEpisodeProgress(tasks, std::move(progress), std::move(callback)));
        tasks->StartProcessing({});
    };
    if (Manifest) {
        startAll(Manifest->GetAllDependencies(episodeName));
        return;
    }
    LoadManifests(episodeName, std::move(startAll));
}

Engine::Routine NewBundlesManager::ReportEpisodeProgress(std::shared_ptr<TasksManager> tasks,
                                                         Progress progress, Callback callback) {
    // Fixed at the start as the divisor. With 4 tasks and 3 left the report is (4 - 3) / 4 = 0.25.
    // With no tasks the loop is skipped, so there is no division by zero.
    const int total = tasks->TasksCount();
    while (tasks->TasksCount() > 0) {
        if (progress) {
            progress(float(total - tasks->TasksCount()) / float(total));
        }
        // Checks once per frame, so several tasks finishing within a frame show as one step.
        co_await Engine::NextFrame{};
    }
    // The loop ends as soon as no task is left and never reports the full value itself, so it is
    // sent here, before the callback.
    if (progress) {
        progress(1.0f);
    }
    if (callback) {
        if (callback) {
            callback();
        }
    }
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
NewBundlesManager& GameCore::bundles() {
    return NewBundlesManager::Get();
}
