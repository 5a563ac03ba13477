// What many playthroughs found together, and what the content shows without playing: nodes
// never reached, end nodes reached, flags and relationships read but never set (or set but never
// read), comparisons that tied, illustrations, items and gallery records that are never
// unlocked, paths that ended in a content error, and the gems each premium choice needs.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qa/Playthrough.h"

namespace Qa {

class ContentUnderTest;

struct NodeRef {
    std::string place;  // "FILE" or "FILE:LINE"
    std::string nodeId;
    std::string kind;
};

struct PremiumNeed {
    std::string place, nodeId, what;
    int cost = 0;
    int gemsNeeded = 0;  // the fewest gems any path spent up to and on this choice
    int paths = 0;       // how many paths took it
};

struct ContentError {
    std::string message;
    int paths = 0;
    std::vector<std::string> choices;  // the choices of the first path that met it
};

struct Coverage {
    int paths = 0;
    int nodes = 0;  // every node of every build, notes aside
    std::vector<NodeRef> unreached;
    std::map<std::string, int> endsReached;  // "PLACE node ID" -> paths
    std::vector<std::string> flagsReadNeverSet, flagsSetNeverRead;
    std::vector<std::string> relationshipsReadNeverSet, relationshipsSetNeverRead;
    std::vector<TiedComparison> ties;                     // one per node and set of tied names
    std::vector<NodeRef> neverUnlocked;                   // illustrations and items no path reached
    std::vector<std::string> galleryWithoutIllustration;  // records no illustration node names
    std::vector<ContentError> errors;
    std::vector<PremiumNeed> premium;
    int mostGemsOnAPath = 0;

    // Adds one playthrough.
    void Add(const PathRecord& path);
    // Fills in what follows from the content and all paths added; with `episode`, the nodes of
    // that episode bundle alone count as reached or not.
    void Finish(const ContentUnderTest& content, const std::string& episode = {});
    // (build, node id) pairs reached by any path, for drawing.
    const std::set<std::pair<const BuildUnderTest*, std::string>>& Reached() const {
        return _reached;
    }

private:
    std::set<std::pair<const BuildUnderTest*, std::string>> _reached;
};

}  // namespace Qa
