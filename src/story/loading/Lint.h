// Checks a whole set of builds at once (the content packer runs it over all content) and returns
// every problem found: each build's load errors, node ids used twice anywhere (purchases are kept
// by node id alone, so ids must be unique across all episodes and seasons), and warnings for what
// loads but is likely wrong.
#pragma once

#include <string>
#include <vector>

#include "story/graph/CharacterInfo.h"
#include "story/loading/ContentProblem.h"

namespace Dialogue {

struct BuildSource {
    std::string file;     // the name problems carry
    std::string episode;  // builds of one episode can hand over to each other
    std::string build;    // the build's name within its episode
    std::string text;     // the build file's contents
};

// Every problem of every build, in the order of `builds`, cross-build problems last: ids used
// twice, and loops of nodes that pass the story on at once (branches, comparisons, connectors,
// outfit nodes, transitions without a slide), which play would go round for ever. Warnings:
// nodes that play can never reach from the start node (notes aside), connections into a
// NoteNode, connectors naming a build the episode does not have, lines with unconnected answer
// ports, ports with more than one connection (only the first is followed).
std::vector<ContentProblem> lint(const std::vector<BuildSource>& builds,
                                 const CharacterSet& characters);

}  // namespace Dialogue
