// The database a server test runs on. The suite runs once on SQLite and once on PostgreSQL (with
// ENCORE_TEST_STORE=postgresql, as ctest's server_on_postgresql does): a SQLite file in the
// test's folder, or a fresh database in the program's throwaway cluster (PostgresCluster),
// dropped when this goes.
#pragma once

#include <filesystem>
#include <string>

namespace ServerTests {

class TestDatabase {
public:
    // `folder` holds the SQLite file, named `file`.
    explicit TestDatabase(const std::filesystem::path& folder,
                          const std::string& file = "documents.db");
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What ServerOptions::databasePath and encore-server --db take.
    const std::string& Url() const { return _url; }
    // Whether this run of the suite is the one on PostgreSQL.
    static bool OnPostgres();

private:
    std::string _name;  // the PostgreSQL database; empty on SQLite
    std::string _url;
};

}  // namespace ServerTests
