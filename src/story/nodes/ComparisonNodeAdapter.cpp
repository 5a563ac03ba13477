// Choosing the way out of a comparison by relationship value, then priority, then list order.
#include "story/nodes/ComparisonNodeAdapter.h"

#include <algorithm>
#include <vector>

#include "story/player/EpisodeView.h"

namespace Model::Adapter {

void ComparisonNodeAdapter::Process() {
    if (node.data.empty()) {
        return;
    }
    const Dialogue::Markers* markers = context.Model->MarkersObj.get();
    std::vector<Dialogue::Comparison> candidates;
    candidates.reserve(node.data.size());
    for (const Dialogue::ComparisonStore& entry : node.data) {
        const float value = markers != nullptr ? markers->RelationshipOrZero(entry.param) : 0.0f;
        candidates.push_back({value, entry.priority, entry.param});
    }
    // A stable ascending order keeps list order among full ties, so the last candidate is the
    // highest value, then the highest priority, then the later entry.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Dialogue::Comparison& a, const Dialogue::Comparison& b) {
                         if (a.value != b.value) {
                             return a.value < b.value;
                         }
                         return a.priority < b.priority;
                     });
    const std::string& winner = candidates.back().param;
    for (std::size_t i = 0; i < node.data.size(); ++i) {
        if (node.data[i].param == winner) {
            context.Follow(node.DataPort(i));
            return;
        }
    }
}

}  // namespace Model::Adapter
