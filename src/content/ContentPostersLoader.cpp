/*
 * Passes each part of the posters step on to the shared content record, window manager or bundle
 * manager and keeps no state of its own.
 */
#include "content/ContentPostersLoader.h"

#include "backend/SeasonConfig.h"
#include "content/DownloadedContentManager.h"
#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"
#include "core/windows/BlockerText.h"
#include "core/windows/WindowManager.h"

bool ContentPostersLoader::IsPostersLoaded(const SeasonConfig& season) {
    // A season without a flag yet counts as not loaded.
    return GameCore::loadedContentManager().GetLoadedContentValue(season.postersBundleName);
}

void ContentPostersLoader::ShowBlocker() {
    GameCore::windowManager().OpenBlocker(BlockerText::DownloadingPosters);
}

void ContentPostersLoader::HideBlocker() {
    GameCore::windowManager().CloseBlocker();
}

void ContentPostersLoader::LoadPosters(const SeasonConfig& season, std::function<void()> done) {
    // A failed load is reported through the bundle manager, and `done` does not run.
    GameCore::bundles().LoadPostersBySeason(season.seasonNumber, std::move(done));
}

void ContentPostersLoader::RecordPostersLoaded(const SeasonConfig& season) {
    // Uses the same bundle name as IsPostersLoaded, so the next check finds this flag.
    GameCore::loadedContentManager().SetLoadedContent(season.postersBundleName, true);
}
