// The PostgreSQL store on its own: a write that fails part-way stores none of its changes, and
// leaves its connection fit for the next write.
#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "server/PostgresDocumentStore.h"
#include "server/PostgresPool.h"
#include "support/TestTempFolder.h"

namespace ServerTests {
namespace {

using namespace EncoreServer;

TEST(PostgresDocumentStore, AFailedWriteStoresNothingAndTheConnectionGoesOn) {
    if (!TestDatabase::OnPostgres()) {
        GTEST_SKIP() << "runs on PostgreSQL";
    }
    const TestTempFolder folder("encore-server");
    const TestDatabase database(folder.path());
    // One connection: the failed write's must serve the next.
    auto pool = std::make_shared<PostgresPool>(database.Url(), 1);
    std::string error;
    auto store = PostgresDocumentStore::Open(pool, error);
    ASSERT_TRUE(store) << error;

    DocumentWrite first{"d", Precondition::MustNotExist, {}, {}};
    first.puts = {{PieceKey::Root(), R"({"diamonds":1})"}, {PieceKey::Season("s1"), "{}"}};
    ASSERT_EQ(store->Write(first, error), WriteOutcome::Written) << error;

    // The database refuses a zero byte in a text: the last change fails after the others ran.
    DocumentWrite broken{"d", Precondition::MustExist, {{PieceErase::Scope::Season, "s1"}}, {}};
    broken.puts = {{PieceKey::Root(), R"({"diamonds":2})"},
                   {PieceKey::Episode("s1", "episode 1"), std::string("{\"a\":\0}", 7)}};
    EXPECT_EQ(store->Write(broken, error), WriteOutcome::Failed);
    EXPECT_NE(error.find("database write failed"), std::string::npos) << error;

    auto stored = store->ReadDocument("d");
    ASSERT_TRUE(stored.Ok()) << stored.error;
    ASSERT_EQ(stored.value.size(), 2u);
    EXPECT_EQ(stored.value[0].body, R"({"diamonds":1})");
    EXPECT_EQ(stored.value[1].key, PieceKey::Season("s1"));

    DocumentWrite next{"d", Precondition::MustExist, {}, {{PieceKey::Root(), R"({"diamonds":3})"}}};
    EXPECT_EQ(store->Write(next, error), WriteOutcome::Written) << error;
    EXPECT_EQ(store->ReadPiece("d", PieceKey::Root()).value.body, R"({"diamonds":3})");
    DocumentWrite again{"d", Precondition::MustNotExist, {}, {{PieceKey::Root(), "{}"}}};
    EXPECT_EQ(store->Write(again, error), WriteOutcome::PreconditionFailed);
}

}  // namespace
}  // namespace ServerTests
