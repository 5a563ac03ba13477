// One playthrough of the content through the real episode player, headless on the manual clock:
// every season from its first episode, on through each episode's end (the main menu, the
// character builder and dressing up with a dress chosen, the hub with its entries played), with
// one player document, so flags and relationships carry over (or one episode alone). Lines are
// tapped as soon as they take input; answers, dresses and hub entries are left to a Chooser. The
// player has gems enough for every premium choice, and what they cost is recorded.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Dialogue {
class DialogueNode;
}
namespace Model::Scenes {
class EpisodeView;
}

namespace Qa {

class Chooser;
class ContentUnderTest;
struct BuildUnderTest;

struct PremiumChoice {
    std::string place;   // where it is authored
    std::string nodeId;  // the line, or the end node offering the dress
    std::string what;    // the answer's text or the dress
    int cost = 0;
    int spentBefore = 0;  // gems spent earlier on this path
};

struct TiedComparison {
    std::string place;
    std::string nodeId;
    std::vector<std::string> tied;  // the relationships that shared the top value
    float value = 0.0f;
};

struct PathRecord {
    std::set<std::pair<const BuildUnderTest*, std::string>> reached;
    std::vector<std::string> endsReached;  // "PLACE node ID"
    std::vector<PremiumChoice> premium;
    std::vector<TiedComparison> ties;
    int gemsSpent = 0;
    int nodesEntered = 0;
    std::vector<std::string> choices;  // what was chosen, in order, for the report
    std::optional<std::string> error;  // the content error that ended the path
};

struct PlayLimits {
    int maxNodes = 2000;            // a path longer than this is taken for a loop
    double maxQuietSeconds = 30.0;  // on the manual clock, with nothing entered
    float frameSeconds = 0.25f;     // longer frames than the game's: nothing waits for a reader
};

class Playthrough {
public:
    // `onlyEpisode` ("episode 2_s3"), when not empty, plays that episode alone, from its start
    // with a fresh player, instead of every season.
    Playthrough(const ContentUnderTest& content, std::filesystem::path dataDirectory,
                PlayLimits limits = {}, std::string onlyEpisode = {});

    PathRecord Play(Chooser& chooser);

private:
    struct Position {
        int season = 1;
        int episode = 1;
        std::string build = "Start";
    };
    class World;

    // Plays from `at` to the next end node; the next position, or none when the path ends.
    std::optional<Position> PlayEpisode(World& world, const Position& at, Chooser& chooser,
                                        PathRecord& record);
    std::optional<Position> AfterEnd(World& world, const Position& at, Chooser& chooser,
                                     PathRecord& record);
    // Taps answer `answer` of `line`; false while its button does not take the tap yet.
    static bool TakeAnswer(World& world, const Model::Scenes::EpisodeView& view,
                           const Dialogue::DialogueNode& line, int answer, PathRecord& record);
    // Where play stopped with nothing more entered, for the report.
    static std::string StoppedAt(const World& world, const Model::Scenes::EpisodeView* view);

    const ContentUnderTest& _content;
    std::filesystem::path _dataDirectory;
    PlayLimits _limits;
    std::string _onlyEpisode;
};

}  // namespace Qa
