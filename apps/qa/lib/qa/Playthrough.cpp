// The world a playthrough runs in (an engine on the manual clock, a fresh player document, the
// content's bundles, the persistent game manager with the player) and the loop that taps
// through it. Nodes are followed through the graph's enter observer, so passing nodes
// (branches, comparisons) are seen although no frame stops on them.
#include "qa/Playthrough.h"

#include <algorithm>

#include "backend/GameData.h"
#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"
#include "core/base/Observer.h"
#include "core/base/SingletonRegistry.h"
#include "core/flow/StartupUnbuiltScreen.h"
#include "core/flow/StoryJump.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/LogSink.h"
#include "platform/services/Preferences.h"
#include "qa/Chooser.h"
#include "qa/ContentUnderTest.h"
#include "story/graph/ComparsionNode.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/EndNode.h"
#include "story/graph/Markers.h"
#include "story/player/EpisodePlayerScene.h"
#include "story/player/EpisodeView.h"
#include "story/player/MarkersStorage.h"

namespace Qa {

namespace {

// The balance each world starts with. What an answer cost is read as the drop in the player's
// diamonds, so the balance has to cover what a path buys.
constexpr int kGems = 1000000;
// The colour tag by which OnLog tells a failure from other log lines.
constexpr std::string_view kRed = "<color=#FF0000>";

// Answers every upload at once, as a backend that is always there would; but once the story
// has reached an end node, what the save would do next (open the main menu) is the run's to
// decide, so those answers are held back.
class AnsweringObserver : public Observer::IObserver {
public:
    explicit AnsweringObserver(const bool& holding) : _holding(holding) {}
    void Update(Observer::ISubject&, const std::function<void()>& callback) override {
        if (callback && !_holding) {
            callback();
        }
    }

private:
    // A reference to the world's own flag, so a change there takes effect at the next update
    // without telling the observer.
    const bool& _holding;
};

std::string EpisodeBundle(int season, int episode) {
    return NewBundlesManager::EpisodeBundleName(season, "episode " + std::to_string(episode));
}

}  // namespace

// Everything one playthrough touches, made fresh and dropped with it.
class Playthrough::World {
public:
    // Sets up process-wide state: the data directory, the log writer, PlayerInfo, the bundles and
    // the enter observer. Two worlds must therefore not exist at once; Play makes one per path and
    // drops it before the next.
    World(const ContentUnderTest& content, const std::filesystem::path& dataDirectory,
          PathRecord& record)
        : _content(content), _record(record) {
        Platform::DataDirectory::SetRoot(dataDirectory);
        Platform::Preferences::ResetShared();
        Platform::LocalNotifications::ResetShared();
        // Installed before the engine is made, so failures logged during the set-up reach the
        // record too. The writer holds `this`, which is why the destructor has to replace it.
        Platform::LogSink::SetWriter([this](std::string_view line) { OnLog(line); });
        engine = std::make_unique<Engine::Engine>();
        PlayerInfo::Get().Storage =
            std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
        PlayerInfo::Get().Attach(&_answering);
        Storage().diamonds.SetValue(kGems);
        GameCore::bundles().Bundles = content.Bundles();
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        // Keeps the manager alive when scenes change; Open looks it up again for each position of
        // the path.
        engine->DontDestroyOnLoad(gameManager);
        Model::Scenes::EpisodePlayerScene::Register(engine->scenes());
        Flow::StartupUnbuiltScreen::RegisterMissing(engine->scenes());
        // The observer is static and not tied to one graph, so OnEnter hears of nodes in whichever
        // build is playing and has to look the build up by the graph's name.
        Dialogue::DialogueGraph::SetEnterObserver(
            [this](const Dialogue::DialogueGraph& graph, const Dialogue::BaseNode& node) {
                OnEnter(graph, node);
            });
    }

    // The order matters. The enter observer goes first, so no node reports into a world being
    // taken down; the engine goes before the singletons its objects may still use; the log writer
    // goes last, since the steps before it may log.
    ~World() {
        Dialogue::DialogueGraph::SetEnterObserver({});
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::Preferences::ResetShared();
        Platform::LocalNotifications::ResetShared();
        Platform::LogSink::SetWriter({});
    }

    NewStorage& Storage() { return *PlayerInfo::Get().Storage; }

    // Opens the episode player at `at`, as the loading screen would once the episode is there.
    bool Open(const Position& at) {
        episodeBundle = EpisodeBundle(at.season, at.episode);
        const Flow::StoryJump jump{at.season, at.episode, at.build};
        if (std::string problem = jump.Apply(Storage()); !problem.empty()) {
            _record.error = problem;
            return false;
        }
        // Both marks of the last end must be cleared before the new screen starts. Otherwise
        // uploads would stay unanswered, failures would go unrecorded, and PlayEpisode would take
        // the old end for the new one.
        end.reset();
        _ended = false;
        auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager();
        manager->_player->TransitionTo(std::make_shared<Model::PlayerStates::EpisodePlayerState>());
        // The quiet time counts from here, so a screen that does not get as far as its first node
        // runs into the limit as well.
        lastEnter = engine->time();
        return true;
    }

    // The screen now on, when it has its build.
    Model::Scenes::EpisodeView* View() const {
        const auto views = engine->FindObjectsOfType<Model::Scenes::EpisodeView>();
        Model::Scenes::EpisodeView* view = views.empty() ? nullptr : views.back();
        return view != nullptr && view->Model != nullptr && view->Model->Build != nullptr ? view
                                                                                          : nullptr;
    }

    const BuildUnderTest* Build(const std::string& name) const {
        return _content.FindBuild(episodeBundle, name);
    }
    std::string Place(const std::string& build, const std::string& nodeId) const {
        const BuildUnderTest* known = Build(build);
        // A build the content does not list still gets a readable place, such as "episode
        // 2_s3/Start".
        return known != nullptr ? _content.PlaceOf(*known, nodeId) : episodeBundle + "/" + build;
    }

    // What the end node the story reached says, kept: its build goes with the screen.
    struct ReachedEnd {
        std::string build;
        std::string id;
        std::string scene_name, next_episode, next_build;
        std::vector<Dialogue::Clothes> clothes;
        std::vector<Dialogue::Characters> characters;
    };

    std::unique_ptr<Engine::Engine> engine;
    std::string episodeBundle;
    // Holding a value is the signal that the story has ended: PlayEpisode leaves its loop on it
    // and OnLog stops recording failures.
    std::optional<ReachedEnd> end;
    double lastEnter = 0.0;
    // Survives Open, because a hub entry is played as a position of its own and the story may then
    // come back to the hub. AfterEnd clears it when the hub is left.
    std::set<std::string> hubPlayed;  // the hub entries played in this episode

private:
    // Runs inside the engine's step, as the graph enters a node. The count covers the whole path
    // and not one episode, and PlayEpisode checks it against the node limit.
    void OnEnter(const Dialogue::DialogueGraph& graph, const Dialogue::BaseNode& node) {
        lastEnter = engine->time();
        ++_record.nodesEntered;
        // A graph whose name matches no build of the current episode still counts towards the
        // limit but is not marked as reached.
        if (const BuildUnderTest* build = Build(graph.Name())) {
            _record.reached.insert({build, node.id});
        }
        if (const auto* reached = node.As<Dialogue::EndNode>()) {
            // Set during the same step that enters the end node, so upload answers are held back
            // from this moment on.
            _ended = true;
            end = ReachedEnd{graph.Name(),          reached->id,         reached->scene_name,
                             reached->next_episode, reached->next_build, reached->clothes,
                             reached->characters};
            _record.endsReached.push_back(Place(graph.Name(), node.id) + " node " + node.id);
        }
        if (const auto* comparison = node.As<Dialogue::ComparsionNode>()) {
            NoteTie(graph, *comparison);
        }
    }

    // Candidates sharing the top relationship value are decided by priority and list order,
    // which a writer rarely means.
    void NoteTie(const Dialogue::DialogueGraph& graph, const Dialogue::ComparsionNode& node) {
        const Model::Scenes::EpisodeView* view = View();
        const Dialogue::Markers* markers = view ? view->Model->MarkersObj.get() : nullptr;
        if (markers == nullptr || node.data.size() < 2) {
            return;
        }
        // Starts from the first candidate's value and not from zero, so the top is right even when
        // all the values are negative.
        float top = markers->RelationshipOrZero(node.data.front().param);
        for (const auto& entry : node.data) {
            top = std::max(top, markers->RelationshipOrZero(entry.param));
        }
        TiedComparison tie{Place(graph.Name(), node.id), node.id, {}, top};
        for (const auto& entry : node.data) {
            // Exact comparison of floats works here because the top was copied from one of these
            // same reads.
            if (markers->RelationshipOrZero(entry.param) == top) {
                tie.tied.push_back(entry.param);
            }
        }
        // Values 3, 5 and 5 give two names and a tie; 3, 4 and 5 give one name and nothing is
        // noted. A tie is only reported and does not stop the path.
        if (tie.tied.size() > 1) {
            _record.ties.push_back(std::move(tie));
        }
    }

    // A failure logged while the story plays. What the next screens do once the episode has
    // ended is not the content's, nor are requests: a run has no backend.
    void OnLog(std::string_view line) {
        // Only the first failure is kept, since later ones often follow from it. Setting the error
        // also ends the path, as the loops in Play and PlayEpisode test it.
        if (line.find(kRed) != std::string_view::npos && !_record.error && !end &&
            line.find("NewInternetManager") == std::string_view::npos) {
            std::string text(line);
            // "<color=#FF0000>Bad node</color>" becomes "Bad node". Without a closing tag find
            // gives npos, and substr then keeps the rest of the line.
            text.erase(0, text.find(kRed) + kRed.size());
            text = text.substr(0, text.find("</color>"));
            _record.error = text;
        }
    }

    const ContentUnderTest& _content;
    PathRecord& _record;
    bool _ended = false;
    AnsweringObserver _answering{_ended};
};

Playthrough::Playthrough(const ContentUnderTest& content, std::filesystem::path dataDirectory,
                         PlayLimits limits, std::string onlyEpisode)
    : _content(content),
      _dataDirectory(std::move(dataDirectory)),
      _limits(limits),
      _onlyEpisode(std::move(onlyEpisode)) {}

// Plays one whole path: the seasons in turn, in one world, each from its first episode until
// PlayEpisode gives no next position. The record is declared before the world because the world
// writes to it through a reference until it is gone.
PathRecord Playthrough::Play(Chooser& chooser) {
    PathRecord record;
    World world(_content, _dataDirectory, record);
    std::vector<std::pair<int, int>> starts = _content.SeasonStarts();
    std::optional<Flow::StoryJump> only = Flow::StoryJump::Parse(_onlyEpisode);
    if (only) {
        starts = {{only->season, only->episode}};
    }
    for (const auto& [season, first] : starts) {
        std::optional<Position> at = Position{season, first, "Start"};
        // Each turn plays one position up to an end node. An empty result ends the season, while
        // an error ends the whole path.
        while (at && !record.error) {
            at = PlayEpisode(world, *at, chooser, record);
            // Hub entries and further builds of the same episode go on. Only the number is
            // compared, because the next position keeps the season.
            if (only && at && at->episode != only->episode) {
                break;  // the episode is over
            }
        }
        if (record.error) {
            break;
        }
    }
    return record;
}

// Steps the engine frame by frame from `at`, tapping where the player would, until an end node is
// reached. Gives the position AfterEnd chooses, or nothing when the path stops or fails.
std::optional<Playthrough::Position> Playthrough::PlayEpisode(World& world, const Position& at,
                                                              Chooser& chooser,
                                                              PathRecord& record) {
    if (!world.Open(at)) {
        return std::nullopt;
    }
    const Dialogue::DialogueNode* answered = nullptr;  // the line whose answer is being taken
    int answer = 0;
    while (!record.error) {
        // Each turn starts with one frame, so a `continue` below means waiting a frame and looking
        // at the screen afresh.
        world.engine->Step(_limits.frameSeconds);
        if (world.end) {
            world.engine->RunFrames(3, _limits.frameSeconds);  // the end node's own work
            return AfterEnd(world, at, chooser, record);
        }
        // Catches a story that keeps moving in a circle; the quiet limit below catches one that
        // stands still.
        if (record.nodesEntered > _limits.maxNodes) {
            record.error = "the path went past " + std::to_string(_limits.maxNodes) +
                           " nodes without an end: a loop?";
            break;
        }
        Model::Scenes::EpisodeView* view = world.View();
        // Measured in engine time, which advances by the frame length given to Step, so a slow
        // machine does not change the outcome. Taps do not reset it; only entering a node or
        // opening a position does.
        if (world.engine->time() - world.lastEnter > _limits.maxQuietSeconds) {
            record.error = StoppedAt(world, view);
            break;
        }
        // Tested before AllowInputs, so the tap is sent even while the view takes no other input.
        if (view != nullptr && view->Model->IsIlluStrationShowed) {
            Engine::Input::Tap(*world.engine, "DialogueArea");  // the reader has seen it
            continue;
        }
        if (view == nullptr || !view->AllowInputs) {
            continue;
        }
        const Dialogue::BaseNode* state = view->Model->Build->State();
        const auto* line = state ? state->As<Dialogue::DialogueNode>() : nullptr;
        // A tap shows a line being written at once, or moves on from one without answers.
        if (view->TextIsWriting || line == nullptr || line->answers.empty()) {
            Engine::Input::Tap(*world.engine, "DialogueArea");
            continue;
        }
        // The chooser is asked once for a line, although taking the answer may need several
        // frames. Asking again on each frame would use up extra choices and make the path depend
        // on timing.
        if (answered != line) {
            answered = line;
            answer = chooser.Choose(static_cast<int>(line->answers.size()));
        }
        if (TakeAnswer(world, *view, *line, answer, record)) {
            // Forgetting the line lets a story that comes back to it ask the chooser again.
            answered = nullptr;
        }
    }
    return std::nullopt;
}

// Gives false when the button could not be tapped; nothing is recorded then, and PlayEpisode tries
// the same answer again after the next frame.
bool Playthrough::TakeAnswer(World& world, const Model::Scenes::EpisodeView& view,
                             const Dialogue::DialogueNode& line, int answer, PathRecord& record) {
    // Read before the tap, because the price is taken while the tap is handled.
    const int gemsBefore = world.Storage().diamonds.Value();
    // The buttons count from 1 and the answers from 0, so answer 0 taps "Answer 1".
    if (!Engine::Input::Tap(*world.engine, "Answer " + std::to_string(answer + 1))) {
        return false;  // the answers are still coming in
    }
    const Dialogue::Answer& taken = line.answers[static_cast<std::size_t>(answer)];
    record.choices.push_back(line.id + ": " + taken.text);
    // What the player paid: a premium answer bought before on this path is free.
    if (const int paid = gemsBefore - world.Storage().diamonds.Value(); paid > 0) {
        // The sum spent so far is stored before this price is added. With 30 spent and 20 paid the
        // record holds 30 and 20, from which Coverage::Add makes 50, and the path goes on with 50.
        record.premium.push_back({world.Place(view.Model->Build->Name(), line.id), line.id,
                                  taken.text, paid, record.gemsSpent});
        record.gemsSpent += paid;
    }
    return true;
}

std::string Playthrough::StoppedAt(const World& world, const Model::Scenes::EpisodeView* view) {
    // Without a view or a current node the message names only the episode, as the story had not
    // begun.
    const Dialogue::BaseNode* stuck = view ? view->Model->Build->State() : nullptr;
    const std::string where =
        stuck ? world.Place(view->Model->Build->Name(), stuck->id) + " node " + stuck->id
              : world.episodeBundle + " before its first node";
    return "play stopped at " + where + " and went no further";
}

// Decides where the story goes after an end node, doing itself what the next screens would ask of
// the player. Nothing is returned both when the story is over and when it fails; only a failure
// sets the error.
std::optional<Playthrough::Position> Playthrough::AfterEnd(World& world, const Position& at,
                                                           Chooser& chooser, PathRecord& record) {
    const World::ReachedEnd end = *world.end;
    const std::string place = world.Place(end.build, end.id);
    Position next = at;
    if (!end.next_episode.empty()) {
        std::optional<Flow::StoryJump> named = Flow::StoryJump::Parse(end.next_episode);
        if (!named) {
            record.error = place + ": next episode \"" + end.next_episode + "\" is not an episode";
            return std::nullopt;
        }
        // Only the episode number is taken from the name; the season stays that of `at`.
        next.episode = named->episode;
    }
    next.build = end.next_build.empty() ? "Start" : end.next_build;
    // Going to the main menu overrides the node's own next build and leads to the start of the
    // following episode: after episode 2 of season 3 comes episode 3 of season 3.
    if (end.scene_name == "MainMenu") {
        next = {at.season, at.episode + 1, "Start"};
        // The story so far ends where the content ends.
        return _content.FindBuild(EpisodeBundle(next.season, next.episode), "Start")
                   ? std::optional(next)
                   : std::nullopt;
    }
    if (end.scene_name == "GlobalScreen") {
        std::vector<std::string> open;
        for (const auto& entry : end.characters) {
            if (!world.hubPlayed.count(entry.build)) {
                open.push_back(entry.build);
            }
        }
        // The last choice is to leave. With three entries of which one was played, Choose(3)
        // offers 0 and 1 as entries and 2 as leaving; once all are played, leaving is the only
        // choice.
        const int choice = chooser.Choose(static_cast<int>(open.size()) + 1);
        if (choice < static_cast<int>(open.size())) {
            // Marked before it is played, so the entry is not offered again on return and the
            // visits to a hub stay bounded by its entries.
            world.hubPlayed.insert(open[choice]);
            record.choices.push_back(end.id + ": hub " + open[choice]);
            return Position{at.season, at.episode, open[choice]};
        }
        // Cleared so that the next hub offers its entries afresh. Leaving then goes on to the next
        // position worked out above.
        world.hubPlayed.clear();
        record.choices.push_back(end.id + ": leaves the hub");
    } else if (!end.clothes.empty()) {
        const int choice = chooser.Choose(static_cast<int>(end.clothes.size()));
        const Dialogue::Clothes& dress = end.clothes[static_cast<std::size_t>(choice)];
        record.choices.push_back(end.id + ": dress " + dress.image);
        // No button is tapped for a dress, so its price comes from the node and not from a drop in
        // the balance.
        if (dress.cost > 0) {
            record.premium.push_back(
                {place, end.id, "dress " + dress.image, dress.cost, record.gemsSpent});
            record.gemsSpent += dress.cost;
        }
        // The flag has to be stored before the next position is opened, so that conditions there
        // can read the choice of dress.
        if (!dress.marker.empty()) {
            Dialogue::FlagValues flags;
            flags.Add(dress.marker, DataValue<bool>(true));
            Dialogue::MarkersStorage::CurrentEpisodeWriter(world.Storage(), {})(std::move(flags),
                                                                                {});
        }
    }
    // A named target that is missing is an error, unlike the main menu case above, where a missing
    // next episode simply ends the story.
    if (!_content.FindBuild(EpisodeBundle(next.season, next.episode), next.build)) {
        record.error = place + ": goes on to " + EpisodeBundle(next.season, next.episode) +
                       " build \"" + next.build + "\", which the content does not have";
        return std::nullopt;
    }
    return next;
}

}  // namespace Qa
