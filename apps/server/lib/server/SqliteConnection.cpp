#include "server/SqliteConnection.h"

#include <chrono>
#include <thread>

namespace EncoreServer {

namespace {

// SQLite's own busy timeout sleeps 1, 2, 5, 10 ms and longer between tries; the waits here are
// for reads that take well under a millisecond (a checkpoint waiting for readers to leave the
// log), so short steps keep the writer's pause short. Gives up after about ten seconds.
int RetrySoon(void*, int tries) {
    constexpr int Limit = 100000;
    if (tries >= Limit) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(tries < 100 ? 20 : 100));
    return 1;
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path,
                                                         std::string& error) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open database \"" + path + "\": " + (db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_handler(db, &RetrySoon, nullptr);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, stmt] : _statements) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(_db);
}

std::string SqliteConnection::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
        return {};
    }
    std::string error = message ? message : sqlite3_errmsg(_db);
    sqlite3_free(message);
    return error;
}

std::string SqliteConnection::Run(const char* sql) {
    std::string error;
    sqlite3_stmt* stmt = Prepare(sql, error);
    if (!stmt) {
        return error;
    }
    SqliteStatement q(stmt);
    const int rc = q.Step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? std::string() : LastError();
}

sqlite3_stmt* SqliteConnection::Prepare(const char* sql, std::string& error) {
    if (auto it = _statements.find(sql); it != _statements.end()) {
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return nullptr;
    }
    _statements.emplace(sql, stmt);
    return stmt;
}

}  // namespace EncoreServer
