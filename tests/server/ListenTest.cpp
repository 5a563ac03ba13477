// Who may listen on the server's port.
#include <unistd.h>

#include "ServerHarness.h"

namespace ServerTests {
namespace {

EncoreServer::ServerOptions OnPort(const std::string& database, int port) {
    EncoreServer::ServerOptions options;
    options.port = port;
    options.databasePath = database;
    options.logLevel = EncoreServer::LogLevel::None;
    return options;
}

TEST(Listening, ASecondServerCannotShareThePortButARestartCanTakeItAtOnce) {
    ServerHarness first;
    const int port = first.server->Port();
    ASSERT_GT(port, 0);
    // Requests for one document must never be split between two databases.
    const TestDatabase secondDatabase(first.folder, "second.db");
    EncoreServer::Server second(OnPort(secondDatabase.Url(), port));
    EXPECT_FALSE(second.Start().Ok());
    ASSERT_TRUE(first.client->Get("/servertime"));  // a connection that lingers after the stop

    first.server->Stop();
    const TestDatabase restartedDatabase(first.folder, "restarted.db");
    EncoreServer::Server restarted(OnPort(restartedDatabase.Url(), port));
    const auto started = restarted.Start();
    ASSERT_TRUE(started.Ok()) << started.error;
    EXPECT_EQ(started.port, port);
}

TEST(Listening, ASecondServerCannotOpenTheSameDatabase) {
    ServerHarness first;
    // Its own port: only the database is shared.
    EncoreServer::Server second(OnPort(first.database.Url(), 0));
    const auto refused = second.Start();
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.error.find("in use by another encore-server"), std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find(std::to_string(getpid())), std::string::npos) << refused.error;
    EXPECT_EQ(first.client->Get("/servertime")->status, 200);  // the first one is unharmed

    first.server->Stop();
    EncoreServer::Server after(OnPort(first.database.Url(), 0));
    const auto started = after.Start();
    EXPECT_TRUE(started.Ok()) << started.error;
}

}  // namespace
}  // namespace ServerTests
