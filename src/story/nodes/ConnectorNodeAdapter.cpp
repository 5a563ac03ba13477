// Handing the story over to another build of the episode.
#include "story/nodes/ConnectorNodeAdapter.h"

#include "core/base/Dbg.h"
#include "story/graph/DialogueGraph.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {

void ConnectorNodeAdapter::Process() {
    if (node.NextBuildNode.empty()) {
        return;
    }
    Scenes::EpisodeModel& model = *context.Model;
    model.SetCurrentBuild(node.NextBuildNode);
    model.SetCurrentNode(std::nullopt);
    // The old build stays alive: this adapter, the previous line's adapter and the callers up
    // the stack still refer to its nodes.
    context.RetireBuild(std::move(model.Build));
    const DataResult loaded = model.LoadBuild();
    if (!loaded.Ok() || model.Build == nullptr || model.Build->State() == nullptr) {
        Dbg::Log("[ConnectorNodeAdapter] :: Process :: " + loaded.Error(), Dbg::Red);
        return;
    }
    context.SetInfo(*model.Build->State());
}

}  // namespace Model::Adapter
