// An update rewrites only the pieces its paths reach, never the whole document. Checked on the
// writes the protocol hands to its store.
#include <map>
#include <mutex>

#include "ServerHarness.h"
#include "server/DocumentProtocol.h"

namespace ServerTests {
namespace {

using EncoreServer::DocumentStore;
using EncoreServer::DocumentWrite;
using EncoreServer::Piece;
using EncoreServer::PieceErase;
using EncoreServer::PieceKey;
using EncoreServer::StoreResult;
using EncoreServer::WriteOutcome;

// Keeps pieces in memory and records every write it is given.
class RecordingStore final : public DocumentStore {
public:
    // A document exists exactly when its root piece does; pieces of seasons or episodes alone do
    // not count.
    StoreResult<bool> Exists(std::string_view id) override {
        std::lock_guard lock(_mutex);
        return {_pieces.count({std::string(id), PieceKey::Root()}) > 0, {}};
    }
    // A missing piece is a normal result, a default Found, and not an error.
    StoreResult<Found> ReadPiece(std::string_view id, const PieceKey& key) override {
        std::lock_guard lock(_mutex);
        auto it = _pieces.find({std::string(id), key});
        return {it == _pieces.end() ? Found{} : Found{true, it->second}, {}};
    }
    // Pieces come out in the map's key order, not in the order they were written.
    StoreResult<std::vector<Piece>> ReadDocument(std::string_view id) override {
        std::lock_guard lock(_mutex);
        StoreResult<std::vector<Piece>> result;
        for (const auto& [key, body] : _pieces) {
            if (key.first == id) {
                result.value.push_back({key.second, body});
            }
        }
        return result;
    }
    // Erases are applied before puts, because one write may do both to the same episodes:
    // replacing all episodes of s1 erases the old ones and puts "episode 5", which a later erase
    // could take away again. The precondition is not checked and the outcome is always Written,
    // which is enough for one document in an empty store.
    WriteOutcome Write(const DocumentWrite& write, std::string&) override {
        std::lock_guard lock(_mutex);
        writes.push_back(write);
        for (const PieceErase& erase : write.erases) {
            // One erase can cover many pieces, so the whole map is searched for pieces of this
            // document that it covers.
            std::erase_if(_pieces, [&](const auto& entry) {
                return entry.first.first == write.id && erase.Covers(entry.first.second);
            });
        }
        for (const Piece& piece : write.puts) {
            _pieces[{write.id, piece.key}] = piece.body;
        }
        return WriteOutcome::Written;
    }

    // In the order received. The test reads it without the mutex, after the protocol calls have
    // returned.
    std::vector<DocumentWrite> writes;

private:
    std::mutex _mutex;
    // Keyed by document id and piece key together, so pieces of different documents never mix.
    std::map<std::pair<std::string, PieceKey>, std::string> _pieces;
};

// One update and what it may write: the keys of the pieces put, in order, and the number of
// erases.
struct PieceCase {
    const char* name;
    Json changes;
    std::vector<PieceKey> puts;
    size_t erases;
};

class PieceWrites : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceWrites, TouchOnlyWhatThePathsReach) {
    const PieceCase& c = GetParam();
    RecordingStore store;
    EncoreServer::ManualClock clock(ServerHarness::Start());
    EncoreServer::Settings settings;
    // The protocol is called directly on the recording store, with no HTTP server between, so the
    // recorded writes are exactly what it hands over.
    EncoreServer::DocumentProtocol protocol(store, clock, settings, 32);
    ASSERT_EQ(
        protocol.Create(RequestText("p", Json::parse(FixtureText("document.json")), true)).body,
        "true");
    const auto answer = protocol.Update(RequestText("p", c.changes, true));
    ASSERT_EQ(answer.status, 200) << answer.body;
    // One write for the create and one for the update. An update that reaches several pieces must
    // still hand them over in a single write.
    ASSERT_EQ(store.writes.size(), 2u);
    std::vector<PieceKey> puts;
    for (const Piece& p : store.writes.back().puts) {
        puts.push_back(p.key);
    }
    // The order counts too: in the case of a new season, the season's piece comes before that of
    // its episode.
    EXPECT_EQ(puts, c.puts);
    EXPECT_EQ(store.writes.back().erases.size(), c.erases);
}

// A marker in the existing season s2 rewrites one episode, while one in the new season s7 also
// needs a piece for the season itself. Replacing a whole dictionary is the only case here with an
// erase. The case names become part of the test names, so they must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PieceWrites,
    ::testing::Values(
        PieceCase{"Marker",
                  Json{{"seasons.s2.episodes.episode 1.markers.met_kai", true}},
                  {PieceKey::Episode("s2", "episode 1")},
                  0},
        PieceCase{"Balance", Json{{"diamonds", 3}}, {PieceKey::Root()}, 0},
        PieceCase{"List",
                  Json{{"iapTransactions", {"t-1", "t-2"}}},
                  {PieceKey::RootMember("iapTransactions")},
                  0},
        PieceCase{
            "SeasonMember", Json{{"seasons.s1.current_node", "n9"}}, {PieceKey::Season("s1")}, 0},
        PieceCase{"EpisodeOfNewSeason",
                  Json{{"seasons.s7.episodes.episode 1.markers.a", true}},
                  {PieceKey::Season("s7"), PieceKey::Episode("s7", "episode 1")},
                  0},
        PieceCase{"WholeEpisodes",
                  Json{{"seasons.s1.episodes", {{"episode 5", {{"markers", Json::object()}}}}}},
                  {PieceKey::Episode("s1", "episode 5")},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ServerTests
