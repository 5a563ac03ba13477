// The store's write-ahead log stays within a fixed size however many writes arrive: checkpoints
// copy it into the database, and the writer brings it back to its start once it passes the
// configured size. Checked on the files, after every write, with small limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server/SqliteDocumentStore.h"
#include "support/TestTempFolder.h"

namespace ServerTests {
namespace {

using EncoreServer::DocumentWrite;
using EncoreServer::Durability;
using EncoreServer::PieceKey;
using EncoreServer::SqliteDocumentStore;
using EncoreServer::WalLimits;
using EncoreServer::WriteOutcome;

constexpr size_t FrameBytes = 4096 + 24;
constexpr int Writes = 300;
constexpr int EpisodesPerWrite = 4;

std::string EpisodeBody(int write, int episode) {
    return "{\"w\":" + std::to_string(write) + ",\"e\":" + std::to_string(episode) + ",\"pad\":\"" +
           std::string(3000, 'x') + "\"}";
}

// One document of a root and a few episodes of about 3 KB: a handful of pages in the log.
DocumentWrite DocumentOf(int write) {
    DocumentWrite w;
    w.id = "player-" + std::to_string(write);
    w.puts.push_back({PieceKey::Root(), "{\"n\":" + std::to_string(write) + "}"});
    for (int e = 0; e < EpisodesPerWrite; ++e) {
        w.puts.push_back(
            {PieceKey::Episode("s1", "episode " + std::to_string(e)), EpisodeBody(write, e)});
    }
    return w;
}

size_t FileSize(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size_t(size);
}

TEST(WalLimit, LogFileStaysBelowTheBoundAndTheDatabaseHoldsTheWrites) {
    TestTempFolder temp("encore-wal");
    const auto database = temp.path() / "documents.db";
    const auto wal = temp.path() / "documents.db-wal";
    const WalLimits limits{16, 64};
    // Twice the restart size, plus the pages one write adds (its pieces, their index entries,
    // the b-tree pages above them) before the writer can act.
    const size_t bound = (2 * limits.restartPages + 4 * EpisodesPerWrite + 8) * FrameBytes;
    std::string error;
    auto store = SqliteDocumentStore::Open(database.string(), Durability::Normal, error, limits);
    ASSERT_TRUE(store) << error;
    const size_t payload = size_t(Writes) * EpisodesPerWrite * 3000;
    ASSERT_GT(payload, 4 * bound);  // far more is written than the log may hold
    for (int i = 0; i < Writes; ++i) {
        ASSERT_EQ(store->Write(DocumentOf(i), error), WriteOutcome::Written) << error;
        ASSERT_LE(FileSize(wal), bound) << "after write " << i;
    }
    // So checkpoints have copied most of it into the database file.
    EXPECT_GT(FileSize(database), payload / 2);
}

TEST(WalLimit, EveryWriteReadsBackAcrossRestartsOfTheLog) {
    TestTempFolder temp("encore-wal");
    const auto database = temp.path() / "documents.db";
    std::string error;
    {
        auto store =
            SqliteDocumentStore::Open(database.string(), Durability::Normal, error, {16, 64});
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < Writes; ++i) {
            ASSERT_EQ(store->Write(DocumentOf(i), error), WriteOutcome::Written) << error;
        }
        for (int i = 0; i < Writes; i += 7) {
            auto pieces = store->ReadDocument("player-" + std::to_string(i));
            ASSERT_TRUE(pieces.Ok()) << pieces.error;
            ASSERT_EQ(pieces.value.size(), size_t(1 + EpisodesPerWrite));
            EXPECT_EQ(pieces.value.back().body, EpisodeBody(i, EpisodesPerWrite - 1));
        }
    }
    auto reopened = SqliteDocumentStore::Open(database.string(), Durability::Normal, error);
    ASSERT_TRUE(reopened) << error;
    for (int i = 0; i < Writes; i += 7) {
        auto piece = reopened->ReadPiece("player-" + std::to_string(i),
                                         PieceKey::Episode("s1", "episode 0"));
        ASSERT_TRUE(piece.Ok()) << piece.error;
        EXPECT_TRUE(piece.value.found);
        EXPECT_EQ(piece.value.body, EpisodeBody(i, 0));
    }
}

}  // namespace
}  // namespace ServerTests
