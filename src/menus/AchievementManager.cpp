/*
 * Turns loaded bundles into the gallery's record list. LoadGalleryBundles fetches the gallery
 * bundles through LoadFrom, one name per step, while InitBundles parses the record assets and
 * attaches each picture. Neither calls the other: InitBundles works with the bundles loaded at
 * that moment, and isBunlesLoaded tells whether the records bundle was among them.
 */
#include "menus/AchievementManager.h"

#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "platform/bundles/Bundle.h"
#include "story/appearance/BundleSprites.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
AchievementManager& GameCore::achievements() {
    return AchievementManager::Get();
}

void AchievementManager::InitBundles() {
    ListOfAchievments.clear();
    const NewBundlesManager& bundles = GameCore::bundles();
    const Content::Bundle* records = bundles.FindBundle(kRecordsBundle);
    if (records == nullptr) {
        isBunlesLoaded = false;
        return;
    }
    for (const Content::BundleAsset* asset :
         records->AssetsOfKind(Content::AssetKind::Achievement)) {
        std::optional<AchievementData> data = AchievementData::Parse(asset->bytes);
        if (!data) {
            Dbg::Log(
                "[AchievementManager] :: InitBundles :: " + asset->path + " is no gallery record",
                Dbg::Red);
            continue;
        }
        // The record's season picks the bundle: season 2 looks in "illustrations_s2". If that
        // bundle is not loaded, the record is still listed, with an empty picture.
        const Content::Bundle* pictures =
            bundles.FindBundle("illustrations_s" + std::to_string(data->achievmentSeason));
        if (pictures != nullptr) {
            data->achievmentImage =
                Customisation::BundleSprites::Load(*pictures, data->achievmentImageName);
        }
        ListOfAchievments.push_back(std::move(*data));
    }
    isBunlesLoaded = true;
}

void AchievementManager::LoadGalleryBundles(std::function<void()> callback) {
    LoadFrom(0, std::move(callback));
}

// Each step moves the callback on to the next, so it runs once, after the last name; with no names
// it runs at once.
void AchievementManager::LoadFrom(size_t index, std::function<void()> callback) {
    const std::vector<std::string>& names = NewBundlesManager::GalleryBundles();
    if (index >= names.size()) {
        if (callback) {
            callback();
        }
        return;
    }
    // The download may finish after the manager is destroyed. The step then finds the weak
    // reference empty and ends the chain without running the callback.
    Engine::WeakRef<AchievementManager> self(this);
    GameCore::bundles().LoadDependencies(names[index],
                                         [self, index, callback = std::move(callback)]() mutable {
                                             if (AchievementManager* manager = self.Get()) {
                                                 manager->LoadFrom(index + 1, std::move(callback));
                                             }
                                         });
}
