// Writes from several threads at once: some commit on their caller's thread, the rest in groups on
// the writer thread; every one is acknowledged once and stored. The threads start each round
// together and wait for one another at its end, so that over and over a write arrives while
// another commits and then nothing more comes: it must still be committed.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "server/SqliteDocumentStore.h"
#include "support/TestTempFolder.h"

namespace ServerTests {
namespace {

using EncoreServer::DocumentWrite;
using EncoreServer::Durability;
using EncoreServer::PieceKey;
using EncoreServer::Precondition;
using EncoreServer::SqliteDocumentStore;
using EncoreServer::WriteOutcome;

constexpr int Threads = 4;
constexpr int Rounds = 200;

DocumentWrite Create(const std::string& id) {
    DocumentWrite w;
    w.id = id;
    w.precondition = Precondition::MustNotExist;
    w.puts.push_back({PieceKey::Root(), "{\"id\":\"" + id + "\"}"});
    return w;
}

std::string IdOf(int thread, int round) {
    return "p-" + std::to_string(thread) + "-" + std::to_string(round);
}

struct Tally {
    std::atomic<int> written{0};
    std::atomic<int> refused{0};
};

// One thread's rounds: each creates a document twice; the second create must find the first
// committed.
void WriteRounds(SqliteDocumentStore& store, int thread, std::barrier<>& round, Tally& tally) {
    for (int r = 0; r < Rounds; ++r) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            std::string message;
            const WriteOutcome outcome = store.Write(Create(IdOf(thread, r)), message);
            (outcome == WriteOutcome::Written ? tally.written : tally.refused)++;
        }
        round.arrive_and_wait();
    }
}

TEST(GroupCommit, ConcurrentWritesAreEachAcknowledgedAndStored) {
    TestTempFolder temp("encore-group");
    std::string error;
    auto store = SqliteDocumentStore::Open((temp.path() / "documents.db").string(),
                                           Durability::Normal, error);
    ASSERT_TRUE(store) << error;
    Tally tally;
    std::barrier round(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] { WriteRounds(*store, t, round, tally); });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(tally.written, Threads * Rounds);
    EXPECT_EQ(tally.refused, Threads * Rounds);
    for (int t = 0; t < Threads; ++t) {
        for (int r = 0; r < Rounds; ++r) {
            const std::string id = IdOf(t, r);
            EXPECT_TRUE(store->Exists(id).value) << id;
            EXPECT_EQ(store->ReadPiece(id, PieceKey::Root()).value.body, Create(id).puts[0].body);
        }
    }
}

}  // namespace
}  // namespace ServerTests
