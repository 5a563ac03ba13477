// Evaluating a branch and storing the markers its conditions changed.
#include "story/nodes/BranchNodeAdapter.h"

#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {

void BranchNodeAdapter::Process() {
    Scenes::EpisodeModel& model = *context.Model;
    Dialogue::Markers* markers = model.MarkersObj.get();
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    std::string_view result = "pass";
    // Every condition runs, even after a false one: Set calls later in the list still record.
    for (const Dialogue::Condition& condition : node.conditions) {
        if (markers == nullptr || !condition.Invoke(*markers)) {
            result = "fail";
            continue;
        }
        if (storage != nullptr) {
            markers->NewToJson(
                storage->FindSeason("s0"),
                [&model](Dialogue::FlagValues flags, Dialogue::RelationshipValues relationships) {
                    model.MarkersSet(std::move(flags), std::move(relationships));
                },
                model.CurrentSeason());
        }
    }
    context.Follow(node.GetOutputPort(result));
}

}  // namespace Model::Adapter
