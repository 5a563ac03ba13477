#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "PostgresCluster.h"

namespace ServerTests {

namespace {

// Stops the cluster after the last test, whatever the tests' outcome.
class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PostgresCluster::StopShared(); }
};

[[maybe_unused]] ::testing::Environment* const clusterEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

bool TestDatabase::OnPostgres() {
    const char* store = std::getenv("ENCORE_TEST_STORE");
    return store && std::string_view(store) == "postgresql";
}

TestDatabase::TestDatabase(const std::filesystem::path& folder, const std::string& file) {
    if (!OnPostgres()) {
        _url = (folder / file).string();
        return;
    }
    static std::atomic<int> made{0};
    // The name is the test's own, never outside input; a statement cannot bind it.
    _name = "test_" + std::to_string(++made);
    PostgresCluster& cluster = PostgresCluster::Shared();
    const std::string error = cluster.Admin("CREATE DATABASE " + _name);
    EXPECT_EQ(error, "") << "cannot create a test database";
    _url = cluster.Url(_name);
}

TestDatabase::~TestDatabase() {
    if (!_name.empty()) {
        // FORCE: a server a test left running (a killed child's sessions) must not keep it.
        PostgresCluster::Shared().Admin("DROP DATABASE " + _name + " WITH (FORCE)");
    }
}

}  // namespace ServerTests
