// The content a coverage run plays: an authored folder packed into a temporary folder (or a
// folder packed already), every bundle read into memory, and each story build loaded as the game
// loads it, with the authored file and line of its nodes for the report.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "story/graph/CharacterInfo.h"
#include "story/graph/DialogueGraph.h"
#include "story/loading/ContentProblem.h"

namespace Content {
class Bundle;
}

namespace Qa {

struct BuildUnderTest {
    std::string episodeBundle;  // "episode 2_s3"
    int season = 1;
    int episode = 1;
    std::string build;                     // "Start"
    std::string file;                      // the authored file, "episode 2_s3/builds/Start.json"
    std::map<std::string, int> nodeLines;  // story scripts only
    std::unique_ptr<Dialogue::DialogueGraph> graph;
};

class ContentUnderTest {
public:
    ContentUnderTest();
    ~ContentUnderTest();
    ContentUnderTest(const ContentUnderTest&) = delete;
    ContentUnderTest& operator=(const ContentUnderTest&) = delete;

    // Reads `folder`: packed content as it is, an authored folder after packing it. Problems
    // (the pack's errors, unreadable bundles) are kept; a run needs Ok().
    bool Load(const std::filesystem::path& folder);
    bool Ok() const;

    const std::vector<Dialogue::ContentProblem>& Problems() const { return _problems; }
    const std::map<std::string, std::shared_ptr<Content::Bundle>>& Bundles() const {
        return _bundles;
    }
    const std::vector<BuildUnderTest>& Builds() const { return _builds; }
    const BuildUnderTest* FindBuild(const std::string& episodeBundle,
                                    const std::string& build) const;
    // The seasons that have episodes, lowest first, with their first episode's number.
    std::vector<std::pair<int, int>> SeasonStarts() const;
    // The gallery ids of the achievement records ("s3_rooftop_dance"), with their record files.
    const std::map<std::string, std::string>& GalleryIds() const { return _galleryIds; }
    // Where a node is authored: "FILE:LINE" for scripts, "FILE" otherwise.
    std::string PlaceOf(const BuildUnderTest& build, const std::string& nodeId) const;

private:
    bool ReadPacked(const std::filesystem::path& packed);
    void ReadAuthoredPlaces(const std::filesystem::path& authored);
    void LoadBuilds();

    std::filesystem::path _packedFolder;  // a temporary folder when the content was packed here
    std::vector<Dialogue::ContentProblem> _problems;
    std::map<std::string, std::shared_ptr<Content::Bundle>> _bundles;
    std::vector<BuildUnderTest> _builds;
    std::map<std::string, std::string> _galleryIds;
    // "episode 1/builds/start.json" -> the authored path and node lines.
    std::map<std::string, std::pair<std::string, std::map<std::string, int>>> _authored;
};

}  // namespace Qa
