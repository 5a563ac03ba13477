// The in-process backend keeps its address from one start to the next, since cached bundles are
// found by address.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/EmbeddedServer.h"
#include "support/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

class EmbeddedServerTest : public ::testing::Test {
protected:
    std::string StartAndStop() {
        Frontend::EmbeddedServer server;
        const std::string error = server.Start(dir, "", false);
        EXPECT_EQ(error, "");
        return server.BaseUrl();
    }
    void WritePortFile(const std::string& text) {
        std::ofstream(dir / Frontend::EmbeddedServer::kPortFileName) << text;
    }

    TestTempFolder temp{"encore-embedded"};
    fs::path dir = temp.path();
};

// A socket listening on 127.0.0.1:port, as another program would hold it.
struct Occupied {
    explicit Occupied(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 1) == 0;
    }
    ~Occupied() { close(fd); }
    int fd = -1;
    bool ok = false;
};

int PortOf(const std::string& url) {
    return std::stoi(url.substr(url.rfind(':') + 1));
}

TEST_F(EmbeddedServerTest, ALaterStartListensWhereTheFirstDid) {
    const std::string first = StartAndStop();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(StartAndStop(), first);
}

TEST_F(EmbeddedServerTest, ATakenPortGivesWayToAFreeOneWhichIsKeptFromThen) {
    const std::string first = StartAndStop();
    std::string second;
    {
        Occupied taken(PortOf(first));
        ASSERT_TRUE(taken.ok);
        second = StartAndStop();
    }
    EXPECT_NE(second, first);
    EXPECT_EQ(StartAndStop(), second);
}

TEST_F(EmbeddedServerTest, AnUnreadablePortFileIsReplaced) {
    for (const char* text : {"", "port", "99999", "-1", "8080x", "0"}) {
        WritePortFile(text);
        const std::string url = StartAndStop();
        ASSERT_FALSE(url.empty()) << text;
        EXPECT_EQ(StartAndStop(), url) << text;
    }
}

}  // namespace
