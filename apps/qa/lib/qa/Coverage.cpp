// Merging paths, and the reads and writes of flags and relationships found in the builds.
#include "qa/Coverage.h"

#include <algorithm>

#include "qa/ContentUnderTest.h"
#include "story/graph/Branch.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/IllustrationNode.h"
#include "story/graph/ItemNode.h"
#include "story/graph/Markers.h"
#include "story/graph/NoteNode.h"

namespace Qa {

namespace {

// The names a build reads and writes, flags and relationships apart.
struct MarkerUse {
    std::set<std::string> flagsRead, flagsSet, relationshipsRead, relationshipsSet;

    // Sorts one node's names into the four sets by the node's type; a node of another type adds
    // nothing. Finish feeds it the nodes of all builds before comparing the sets, so a flag set in
    // one episode and read in another counts as both.
    void Add(const Dialogue::BaseNode& node) {
        using Operation = Dialogue::Condition::Operation;
        if (const auto* branch = node.As<Dialogue::Branch>()) {
            for (const Dialogue::Condition& condition : branch->conditions) {
                switch (condition.GetOperation()) {
                    case Operation::EqualToFlag:
                        flagsRead.insert(condition.Param());
                        break;
                    // One operation writes both kinds of name, and the argument decides: a number
                    // such as "2" makes the name a relationship, text that is no number makes it a
                    // flag.
                    case Operation::Set:
                        (Dialogue::Markers::ParseNumber(condition.TextArgument()) ? relationshipsSet
                                                                                  : flagsSet)
                            .insert(condition.Param());
                        break;
                    // Whatever is not a flag test or a set is taken as a relationship test, so a
                    // new kind of operation lands here unless it gets its own case.
                    default:
                        relationshipsRead.insert(condition.Param());
                }
            }
        } else if (const auto* line = node.As<Dialogue::DialogueNode>()) {
            for (const Dialogue::Marker& marker : line->markers) {
                flagsRead.insert(marker.param);
            }
        } else if (const auto* comparison = node.As<Dialogue::ComparsionNode>()) {
            for (const auto& entry : comparison->data) {
                relationshipsRead.insert(entry.param);
            }
        } else if (const auto* end = node.As<Dialogue::EndNode>()) {
            for (const Dialogue::Clothes& dress : end->clothes) {
                if (!dress.marker.empty()) {
                    flagsSet.insert(dress.marker);  // choosing the dress sets it
                }
            }
        }
    }
};

// set_difference needs both ranges in the same sorted order, which std::set gives; {a, b, c}
// without {b} leaves {a, c}, sorted as well.
std::vector<std::string> Without(const std::set<std::string>& all,
                                 const std::set<std::string>& less) {
    std::vector<std::string> left;
    std::set_difference(all.begin(), all.end(), less.begin(), less.end(), std::back_inserter(left));
    return left;
}

}  // namespace

void Coverage::Add(const PathRecord& path) {
    ++paths;
    _reached.insert(path.reached.begin(), path.reached.end());
    // The set drops repeats within one path, so the totals count paths and not visits.
    std::set<std::string> ends(path.endsReached.begin(), path.endsReached.end());
    for (const std::string& end : ends) {
        ++endsReached[end];
    }
    for (const TiedComparison& tie : path.ties) {
        // The tied value is not compared, so the entry keeps the value seen by the first path that
        // brought this tie.
        const bool known = std::any_of(ties.begin(), ties.end(), [&](const TiedComparison& t) {
            return t.nodeId == tie.nodeId && t.tied == tie.tied;
        });
        if (!known) {
            ties.push_back(tie);
        }
    }
    for (const PremiumChoice& choice : path.premium) {
        auto need = std::find_if(premium.begin(), premium.end(), [&](const PremiumNeed& n) {
            return n.nodeId == choice.nodeId && n.what == choice.what;
        });
        // A path that spent 30 before a choice costing 20 needs 50 for it; another that spent 10
        // before needs 30, and the minimum below keeps 30.
        const int needed = choice.spentBefore + choice.cost;
        if (need == premium.end()) {
            // The new entry starts at zero paths because the shared lines below count this one
            // too. push_back may move the elements, so the iterator is taken again.
            premium.push_back({choice.place, choice.nodeId, choice.what, choice.cost, needed, 0});
            need = premium.end() - 1;
        }
        need->gemsNeeded = std::min(need->gemsNeeded, needed);
        ++need->paths;
    }
    mostGemsOnAPath = std::max(mostGemsOnAPath, path.gemsSpent);
    if (path.error) {
        // Paths with the same message share one entry, and the choices stay those of the first.
        auto known = std::find_if(errors.begin(), errors.end(),
                                  [&](const ContentError& e) { return e.message == *path.error; });
        if (known == errors.end()) {
            errors.push_back({*path.error, 0, path.choices});
            known = errors.end() - 1;
        }
        ++known->paths;
    }
}

// Call it once, after the last Add: it appends to the lists and counts on from the present totals.
void Coverage::Finish(const ContentUnderTest& content, const std::string& episode) {
    MarkerUse use;
    std::set<std::string> illustrated;
    for (const BuildUnderTest& build : content.Builds()) {
        for (const auto& node : build.graph->nodes) {
            // Names and pictures are gathered before the episode filter below, so a run of one
            // episode still compares flags, relationships and gallery records against all builds.
            use.Add(*node);
            if (const auto* picture = node->As<Dialogue::IllustrationNode>()) {
                illustrated.insert(picture->_id);
            }
            if (node->As<Dialogue::NoteNode>() ||
                (!episode.empty() && build.episodeBundle != episode)) {
                continue;
            }
            ++nodes;
            // The pair holds the build's address, so the paths must have been played on this same
            // content object.
            if (_reached.count({&build, node->id})) {
                continue;
            }
            NodeRef ref{content.PlaceOf(build, node->id), node->id, std::string(node->TypeName())};
            unreached.push_back(ref);
            // An unreached illustration or item stands in both lists.
            if (node->As<Dialogue::IllustrationNode>() || node->As<Dialogue::ItemNode>()) {
                neverUnlocked.push_back(ref);
            }
        }
    }
    flagsReadNeverSet = Without(use.flagsRead, use.flagsSet);
    flagsSetNeverRead = Without(use.flagsSet, use.flagsRead);
    relationshipsReadNeverSet = Without(use.relationshipsRead, use.relationshipsSet);
    relationshipsSetNeverRead = Without(use.relationshipsSet, use.relationshipsRead);
    for (const auto& [id, file] : content.GalleryIds()) {
        if (!illustrated.count(id)) {
            galleryWithoutIllustration.push_back(file + " (" + id + ")");
        }
    }
}

}  // namespace Qa
