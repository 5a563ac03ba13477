// Who may listen on the server's port.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

EncoreServer::ServerOptions OnPort(const std::filesystem::path& folder, const char* db, int port) {
    EncoreServer::ServerOptions options;
    options.port = port;
    options.databasePath = (folder / db).string();
    options.logLevel = EncoreServer::LogLevel::None;
    return options;
}

TEST(Listening, ASecondServerCannotShareThePortButARestartCanTakeItAtOnce) {
    ServerHarness first;
    const int port = first.server->Port();
    ASSERT_GT(port, 0);
    // Requests for one document must never be split between two databases.
    EncoreServer::Server second(OnPort(first.folder, "second.db", port));
    EXPECT_FALSE(second.Start().Ok());
    ASSERT_TRUE(first.client->Get("/servertime"));  // a connection that lingers after the stop

    first.server->Stop();
    EncoreServer::Server restarted(OnPort(first.folder, "restarted.db", port));
    const auto started = restarted.Start();
    ASSERT_TRUE(started.Ok()) << started.error;
    EXPECT_EQ(started.port, port);
}

}  // namespace
}  // namespace ServerTests
