// The packed sample content served by the reference server over real HTTP: every bundle the main
// manifest lists can be sized with HEAD, downloaded, checked against its manifest's CRC and
// version, and opened.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/services/TestTempFolder.h"
#include "server/Server.h"

using namespace Content;

namespace {

// Bundle names hold spaces ("episode 1"); the path of a request must not.
std::string EncodePath(const std::string& name) {
    std::string encoded;
    for (char c : name) {
        // Only the space is escaped, so "episode 1" becomes "episode%201". Other characters pass
        // unchanged, which suits the names of bundles but not text in general.
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    return encoded;
}

class PackServedContentTest : public ::testing::Test {
protected:
    // Starts a server with its own new database over the content the build has packed. A failed
    // ASSERT in here keeps the test's body from running, so the body may rely on the client.
    void SetUp() override {
        EncoreServer::ServerOptions options;
        options.databasePath = (_folder.path() / "server.db").string();
        options.contentFolder = ENCORE_PACKED_CONTENT_DIR;
        _server = std::make_unique<EncoreServer::Server>(options);
        EncoreServer::Server::Started started = _server->Start();
        ASSERT_TRUE(started.Ok()) << started.error;
        // The port is known only once the server has started, so the client is made after it.
        _client = std::make_unique<httplib::Client>("127.0.0.1", started.port);
        _client->set_connection_timeout(5);
        _client->set_read_timeout(10);
        // Keeps the connection open between requests, as the test makes three for each bundle.
        _client->set_keep_alive(true);
    }

    // The body of GET `path`; fails the test on anything but 200.
    std::string Get(const std::string& path) {
        httplib::Result result = _client->Get(path);
        EXPECT_TRUE(result) << path;
        // A false result means that no response came at all, so there is no status to look at.
        // With another status than 200 the test fails but the body is still returned.
        if (!result) {
            return {};
        }
        EXPECT_EQ(result->status, 200) << path;
        return result->body;
    }

    std::unique_ptr<httplib::Client> _client;

private:
    // Declared before the server and so destroyed after it, because the server's database lies in
    // this folder.
    TestTempFolder _folder;
    std::unique_ptr<EncoreServer::Server> _server;
};

TEST_F(PackServedContentTest, EveryBundleDownloadsMatchesItsManifestAndOpens) {
    // With exceptions turned off, text that is not JSON gives a discarded value, which the next
    // line catches because it is not an object.
    nlohmann::json config = nlohmann::json::parse(Get("/config?user=pack-test"), nullptr, false);
    ASSERT_TRUE(config.is_object() && config.contains("BundlesUrl"));
    std::string bundlesUrl = config["BundlesUrl"];
    std::string base = bundlesUrl.substr(bundlesUrl.find('/', bundlesUrl.find("//") + 2));

    ASSERT_TRUE(BundleManifest::IsManifestText(Get(base + "Android.manifest")));
    BundleReadResult main = Bundle::FromBytes(Get(base + "Android"));
    ASSERT_TRUE(main.bundle) << main.error;
    std::string error;
    std::optional<AssetBundleManifest> listing =
        AssetBundleManifest::FromJson(main.bundle->Find(kDependencyManifestAsset)->bytes, error);
    ASSERT_TRUE(listing) << error;

    for (const std::string& name : listing->GetAllAssetBundles()) {
        SCOPED_TRACE(name);
        std::string path = base + EncodePath(name);
        std::string manifest = Get(path + ".manifest");
        httplib::Result head = _client->Head(path);
        ASSERT_TRUE(head);
        std::string bytes = Get(path);
        // HEAD must announce the same size that GET then delivers, so that a download can be sized
        // in advance.
        EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(bytes.size()));
        // The line feeds on both sides make the whole line match; without them a longer number
        // that starts with the same digits would pass too.
        EXPECT_NE(manifest.find("\nCRC: " + std::to_string(BundleManifest::Crc32(bytes)) + "\n"),
                  std::string::npos);
        EXPECT_EQ(BundleManifest::VersionText(manifest), BundleManifest::ContentHash(bytes));
        BundleReadResult read = Bundle::FromBytes(bytes);
        ASSERT_TRUE(read.bundle) << read.error;
        EXPECT_FALSE(read.bundle->AssetPaths().empty());
    }
}

}  // namespace
