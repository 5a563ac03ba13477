// The small start-up tasks; see StartupTasks.h.
#include "core/flow/StartupTasks.h"

#include <memory>

#include "analytics/ProductLogManager.h"
#include "backend/NewInternetManager.h"
#include "content/DownloadedContentManager.h"
#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/NotificationsManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"

namespace Flow {

namespace {

// A callback that finishes `task`, holding it until then.
ATask::Callback Finisher(ATask& task) {
    // shared_from_this needs a task already owned by a shared_ptr; on a task built on the stack it
    // would throw std::bad_weak_ptr.
    return [self = task.shared_from_this()] { self->OnFinishTask(); };
}

// Null when there is no such object, so callers check it before asking for a component.
Engine::GameObject* GameManager() {
    return Engine::Current().Find(Constants::System::kGameManagerObject);
}

}  // namespace

void LocalSavesTask::Process() {
    GameCore::server().LoadRequests(Finisher(*this));
}

void PostersBySeasonTask::Process() {
    GameCore::bundles().LoadPostersBySeason(_seasonNumber, [self = shared_from_this()] {
        Dbg::Log("[PostersBySeasonTask] :: Process :: Finished", Dbg::Green);
        self->OnFinishTask();
    });
}

void LoadedContentTask::Process() {
    GameCore::loadedContentManager().LoadContentInfo(Finisher(*this));
}

// Runs to its end in one call. Without the object, its ProductLogManager or a loaded document the
// session is not logged, but the task still finishes, so the start-up goes on.
void ProductLogTask::Process() {
    Dbg::Log("[ProductLogTask] :: Process :: Started", Dbg::Yellow);
    Engine::GameObject* gameManager = GameManager();
    auto* productLog = gameManager ? gameManager->GetComponent<ProductLogManager>() : nullptr;
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    if (productLog != nullptr && storage != nullptr) {
        // A document that has no id yet starts the log with an empty one.
        productLog->Init(storage->id.Value().value_or(""), _apiKey);
        productLog->SetStartDate();
        productLog->Log("Session start");
    }
    Dbg::Log("[ProductLogTask] :: Process :: Finished", Dbg::Green);
    OnFinishTask();
}

// Finishes at once, also when there is no manager to create the channel.
void NotificationsTask::Process() {
    Dbg::Log("[NotificationsTask] :: Process :: Started", Dbg::Yellow);
    Engine::GameObject* gameManager = GameManager();
    if (auto* notifications =
            gameManager ? gameManager->GetComponent<NotificationsManager>() : nullptr) {
        notifications->CreateNotifChannel();
    }
    Dbg::Log("[NotificationsTask] :: Process :: Started", Dbg::Green);  // the same text, in green
    OnFinishTask();
}

void SeasonPosters::Process() {
    GameCore::bundles().LoadSeasonPreviewPosters(Finisher(*this));
}

// The three loads run one after another, each started from the callback of the one before, and the
// task finishes only after the last. Every callback holds the task through its own copy of self.
void AchievementsByCacheTask::Process() {
    const DownloadedContentManager& record = GameCore::loadedContentManager();
    // One bundle missing from the record is enough to finish here without loading any. The names,
    // spelling included, serve both the record and the loads below, so change them together.
    if (!record.GetLoadedContentValue("illustrations_s2") ||
        !record.GetLoadedContentValue("illustrations_s3") ||
        !record.GetLoadedContentValue("achievments")) {
        OnFinishTask();
        return;
    }
    Dbg::Log("[AchievmentsTask] :: Process :: Started", Dbg::Yellow);
    auto self = shared_from_this();
    GameCore::bundles().LoadDependencies("illustrations_s3", [self] {
        GameCore::bundles().LoadDependencies("illustrations_s2", [self] {
            GameCore::bundles().LoadDependencies("achievments", [self] {
                Dbg::Log("[PostersTask] :: Process :: Finished", Dbg::Green);
                self->OnFinishTask();
            });
        });
    });
}

// The result is also the key under which the record of downloaded content keeps these posters.
std::string PostersBySeasonAndCacheTask::PostersBundleName(int seasonNumber) {
    return seasonNumber == 1 ? "posters" : "posters_s" + std::to_string(seasonNumber);
}

// For a player in season 2 with nothing recorded, the task for season 3 finishes at once, while
// the task for season 2 loads its posters and then records "posters_s2".
void PostersBySeasonAndCacheTask::Process() {
    const std::string bundle = PostersBundleName(_seasonNumber);
    const bool downloaded = GameCore::loadedContentManager().GetLoadedContentValue(bundle);
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Without a loaded document no season counts as current, and only the record decides.
    const bool current = storage != nullptr && storage->GetCurrentSeasonNumber() == _seasonNumber;
    if (!downloaded && !current) {
        OnFinishTask();
        return;
    }
    GameCore::bundles().LoadPostersBySeason(
        _seasonNumber, [self = shared_from_this(), bundle, downloaded] {
            // Recorded only once the load has reported, so a load that never reports leaves no
            // entry; a bundle already recorded is not written again.
            if (!downloaded) {
                GameCore::loadedContentManager().SetLoadedContent(bundle, true);
            }
            Dbg::Log("[PostersBySeasonTask] :: Process :: Finished", Dbg::Green);
            self->OnFinishTask();
        });
}

}  // namespace Flow
