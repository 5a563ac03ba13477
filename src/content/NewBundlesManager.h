// The content bundles the game has loaded, and the loads that fill that table: an episode with
// its dependencies (in parallel, with progress), single bundles by name, the poster bundles of a
// season and the season previews, and the versions of the poster and gallery bundles.
//
// Every bundle lives at the remote setting BundlesUrl followed by its name, with its text
// manifest at that address + ".manifest"; the manifest's version text gives the version under
// which the bundle cache keeps it, so an unchanged bundle is never downloaded twice. A name in
// `Bundles` is absent, being downloaded (an empty entry) or loaded, and loaded bundles stay for
// the run. A failed manifest read or download sets the request layer's error code 3 and notifies
// its observers (the connection error screen); the operation's callback is then not run. Every
// such report drops the empty entries: a download that failed, or that the request layer refused
// (no network, no room), is then absent again, and the next load of that name downloads it.
// Main thread only; reached as GameCore::bundles().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/ASingletonMonoConcrete.h"
#include "core/base/Observer.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/services/BundleCache.h"

class NewInternetManager;
class TasksManager;
namespace Content {
class AssetBundleManifest;
class Bundle;
}  // namespace Content

class NewBundlesManager : public ASingletonMonoConcrete<NewBundlesManager> {
public:
    static constexpr const char* kTypeName = "NewBundlesManager";

    using Callback = std::function<void()>;
    using Progress = std::function<void(float)>;

    // The dependency manifest of the main manifest bundle; null until the first episode load.
    std::shared_ptr<Content::AssetBundleManifest> Manifest;
    // One version per season (index 0 = season 1), filled by StartLoadAllPosterHash.
    std::vector<Platform::Hash128> postersHash;
    std::string bundlesManifestName = "Android";
    // Loaded with every episode.
    std::vector<std::string> defaultBundles = {"girls dressing room"};
    // Bundle name -> loaded bundle; a null value means the download is still running.
    std::map<std::string, std::shared_ptr<Content::Bundle>> Bundles;

    // Loads the bundle `episodeName` with every dependency the main manifest names for it and the
    // default bundles, all at once. `progress` gets 0..1 once a frame and 1 at the end, then
    // `callback` runs once.
    void LoadEpisode(const std::string& episodeName, Progress progress, Callback callback);
    // Reads the main manifest bundle and passes every dependency of `episodeName` (direct ones
    // first, then theirs) to `callback`. A failed download of the main manifest bundle is
    // retried at once; a manifest text that is no manifest is reported as a failure.
    void LoadManifests(const std::string& episodeName,
                       std::function<void(std::vector<std::string>)> callback);
    // Loads one bundle into `Bundles`. `callback` runs at once when the name is already there
    // (loaded or still downloading), else once the bundle is loaded; after a failure it never
    // runs and the name is absent again.
    void LoadDependencies(const std::string& depName, Callback callback);
    // Loads the season's poster bundle into `Bundles` under its postersBundleName.
    void LoadPostersBySeason(int seasonNumber, Callback callback);
    // Loads "season posters" into `Bundles`.
    void LoadSeasonPreviewPosters(Callback callback);
    // Reads the poster manifests of every season in turn, storing each version in `postersHash`
    // and passing its season index to `callback`.
    void StartLoadAllPosterHash(std::function<void(int)> callback);
    // Reads the manifests of the gallery bundles one after another; `callback` runs after the
    // last.
    void LoadGalleryBundlesHash(Callback callback);

    // The loaded bundle `name`, or nullptr when it is absent or still downloading.
    const Content::Bundle* FindBundle(const std::string& name) const;

    // BundlesUrl followed by `name`, escaped for a URL path.
    static std::string AddressOf(const std::string& name);
    // The episode bundle of "episode N" in a season: "episode N" in season 1, "episode N_sS"
    // in season S from 2 on.
    static std::string EpisodeBundleName(int seasonNumber, const std::string& episodeName);
    // The version the bundle cache keeps a bundle under, from its manifest text; invalid when
    // the text carries no version.
    static Platform::Hash128 VersionOf(const std::string& manifestText);

    // The gallery bundles, in the order their manifests are read.
    static const std::vector<std::string>& GalleryBundles();
    static constexpr const char* kSeasonPostersBundle = "season posters";

protected:
    void OnDestroy() override;

private:
    // Drops the empty entries whenever the request layer reports trouble, which every failed
    // load does (this manager's own failures included). A download it refused is never
    // answered, so its entry would stay empty for good; one still under way puts its bundle
    // back when it lands.
    class RequestErrorWatch : public Observer::IObserver {
    public:
        explicit RequestErrorWatch(NewBundlesManager& owner) : _owner(owner) {}
        void Update(Observer::ISubject&, const std::function<void()>&) override;

    private:
        NewBundlesManager& _owner;
    };

    using ManifestRead = std::function<void(NewBundlesManager& manager, const std::string& text)>;
    // GETs the manifest of `name`; `then` gets its text while this manager lives. A failed read
    // runs `onFailure` (when given), then Fail(), and `then` never runs.
    void ReadManifest(const std::string& name, ManifestRead then,
                      std::function<void()> onFailure = {});
    // Downloads `name` (through the cache) at `version`; `callback` gets the bundle or none.
    void Download(const std::string& name, const Platform::Hash128& version, uint32_t crc,
                  std::function<void(std::shared_ptr<Content::Bundle>)> callback);
    // Stops this manager's routines and reports code 3 to the request layer's observers.
    void Fail();
    // Attaches the error watch to the request layer, once per request layer.
    void WatchRequestErrors();
    // Drops every empty entry.
    void ForgetUnloaded();
    void LoadPosterBundle(const std::string& name, Callback callback);
    void ReadPosterHash(size_t index, std::function<void(int)> callback);
    void ReadGalleryManifest(size_t index, Callback callback);
    Engine::Routine ReportEpisodeProgress(std::shared_ptr<TasksManager> tasks, Progress progress,
                                          Callback callback);

    RequestErrorWatch _errorWatch{*this};
    Engine::WeakRef<NewInternetManager> _watched;  // the request layer _errorWatch is attached to
};
