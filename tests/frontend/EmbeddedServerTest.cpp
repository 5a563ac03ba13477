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

// The folder lasts for one test, so successive starts within a test share the port file and
// database, while separate tests share nothing.
class EmbeddedServerTest : public ::testing::Test {
protected:
    // The address is copied out before the local server is destroyed, so the caller holds the
    // address of a server that is gone. The check is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    std::string StartAndStop() {
        Frontend::EmbeddedServer server;
        const std::string error = server.Start(dir, "", false);
        EXPECT_EQ(error, "");
        return server.BaseUrl();
    }
    void WritePortFile(const std::string& text) {
        std::ofstream(dir / Frontend::EmbeddedServer::kPortFileName) << text;
    }

    // Declared before dir, which is initialised from it: members are built in order of
    // declaration.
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
        // Listens only if the bind succeeded. A constructor returns nothing, so the outcome is
        // left in ok for the test to assert.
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
    // Without this, two failed starts would compare equal as empty addresses.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(StartAndStop(), first);
}

TEST_F(EmbeddedServerTest, ATakenPortGivesWayToAFreeOneWhichIsKeptFromThen) {
    const std::string first = StartAndStop();
    std::string second;
    {
        // Holds the first port just for this block. By the last start it is free again, so getting
        // the second address there shows that the new port replaced the old one in the file.
        Occupied taken(PortOf(first));
        ASSERT_TRUE(taken.ok);
        second = StartAndStop();
    }
    EXPECT_NE(second, first);
    EXPECT_EQ(StartAndStop(), second);
}

TEST_F(EmbeddedServerTest, AnUnreadablePortFileIsReplaced) {
    // Nothing, a word, a number above the highest port 65535, a negative one, digits with a letter
    // after them, and 0, which names no fixed port. The second start must repeat the first one's
    // address, so a usable port was written over the text.
    for (const char* text : {"", "port", "99999", "-1", "8080x", "0"}) {
        WritePortFile(text);
        const std::string url = StartAndStop();
        ASSERT_FALSE(url.empty()) << text;
        EXPECT_EQ(StartAndStop(), url) << text;
    }
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(EmbeddedServerTest, ADamagedDatabaseIsLeftAsItIsAndTheMessageSaysWhatToRun) {
    StartAndStop();  // a real database, to cut short
    const std::string real = Content(dir / Frontend::EmbeddedServer::kDatabaseName);
    // Ensures that the 100-byte cut below really shortens the file.
    ASSERT_GT(real.size(), 200u);
    // An SQLite file opens with a 100-byte header whose first 16 bytes are a fixed signature. The
    // cases are thus no signature at all, a header with nothing after it, and a signature followed
    // by zeros.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"foreign bytes", std::string(5000, 'x')},
        {"a database cut short", real.substr(0, 100)},
        {"a database header over nothing", real.substr(0, 16) + std::string(4000, '\0')},
    };
    const fs::path db = dir / Frontend::EmbeddedServer::kDatabaseName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the server opens it.
        std::ofstream(db, std::ios::binary | std::ios::trunc) << c.bytes;
        Frontend::EmbeddedServer server;
        const std::string error = server.Start(dir, "", false);
        EXPECT_EQ(server.BaseUrl(), "");
        EXPECT_NE(error.find(db.string() + " is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find("  mv '" + db.string() + "' '" + db.string() + ".damaged'"),
                  std::string::npos)
            << error;
        EXPECT_EQ(Content(db), c.bytes) << "never written over";
    }
}

// The name ending in .damaged is already taken, so the command must offer .damaged.2. The -wal
// file has to move with its database under the matching name, because SQLite finds it by that
// name.
TEST_F(EmbeddedServerTest, TheMoveCommandTakesTheJournalAlongAndAFreeName) {
    const fs::path db = dir / Frontend::EmbeddedServer::kDatabaseName;
    std::ofstream(db) << std::string(5000, 'x');
    std::ofstream(dir / "server.db-wal") << "log";
    std::ofstream(dir / "server.db.damaged") << "an earlier one";
    Frontend::EmbeddedServer server;
    const std::string error = server.Start(dir, "", false);
    const std::string from = db.string();
    const std::string to = from + ".damaged.2";
    EXPECT_NE(
        error.find("  mv '" + from + "' '" + to + "' && mv '" + from + "-wal' '" + to + "-wal'\n"),
        std::string::npos)
        << error;
}

// SQLite takes a file of zero bytes for a database with nothing in it yet, so this start must
// succeed where the damaged files above are refused.
TEST_F(EmbeddedServerTest, AnEmptyDatabaseFileIsANewDatabase) {
    std::ofstream(dir / Frontend::EmbeddedServer::kDatabaseName) << "";
    EXPECT_NE(StartAndStop(), "");
}

}  // namespace
