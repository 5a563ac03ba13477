/*
 * Keeps a flag per bundle name and fills the flags from two manifest chains that are started
 * together and do not wait for each other. One compares each season's announced posters version
 * with the cache, the other clears the gallery flags and then tells the caller. A name without a
 * flag reads as false, so a lookup during the refill is answered as not loaded.
 */
#include "content/DownloadedContentManager.h"

#include "backend/ConfigurationManager.h"
#include "backend/SeasonConfig.h"
#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "platform/services/BundleCache.h"

void DownloadedContentManager::LoadContentInfo(std::function<void()> callback) {
    loadedContent.clear();
    NewBundlesManager& bundles = GameCore::bundles();
    bundles.StartLoadAllPosterHash([](int index) {
        // The poster index counts from 0 and seasons from 1, so index 0 is season 1.
        const SeasonConfig* season = GameCore::config().GetSeasonConfig(index + 1);
        NewBundlesManager* manager = NewBundlesManager::Peek();
        if (season == nullptr || manager == nullptr) {
            return;
        }
        const std::string& name = season->postersBundleName;
        // The version is part of the question: a bundle cached under an older version gives false
        // and is downloaded again.
        const bool cached = Platform::BundleCache().IsVersionCached(
            NewBundlesManager::AddressOf(name), manager->postersHash[size_t(index)]);
        GameCore::loadedContentManager().SetLoadedContent(name, cached);
    });
    // The gallery is fetched when it is opened; its flags only say that it is not loaded yet.
    bundles.LoadGalleryBundlesHash([callback = std::move(callback)] {
        // Reached only after the whole gallery chain was read; a failed manifest ends that chain
        // without the callback.
        DownloadedContentManager& record = GameCore::loadedContentManager();
        record.SetLoadedContent("illustrations_s2", false);
        record.SetLoadedContent("illustrations_s3", false);
        record.SetLoadedContent("achievments", false);
        if (callback) {
            callback();
        }
    });
}

bool DownloadedContentManager::GetLoadedContentValue(const std::string& key) const {
    auto found = loadedContent.find(key);
    if (found == loadedContent.end()) {
        Dbg::Log("Loaded content value is not present at the cache");
        return false;
    }
    return found->second;
}

void DownloadedContentManager::SetLoadedContent(const std::string& key, bool value) {
    loadedContent.insert_or_assign(key, value);
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
DownloadedContentManager& GameCore::loadedContentManager() {
    return DownloadedContentManager::Get();
}
