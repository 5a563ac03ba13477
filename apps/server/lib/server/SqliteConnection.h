// A thin owner of one SQLite connection and its prepared statements. A connection is used by one
// thread at a time (opened without SQLite's own mutex); statements are prepared once and reused.
// Every value reaches SQL through bound parameters, never through the statement text.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace EncoreServer {

// One use of a cached statement: binds, steps, and resets it when it goes out of scope.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* stmt) : _stmt(stmt) {}
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }

    void Bind(int index, std::string_view text) {
        sqlite3_bind_text(_stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
    }
    void Bind(int index, sqlite3_int64 value) { sqlite3_bind_int64(_stmt, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(_stmt); }
    std::string_view Text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(_stmt, column)))
                 : std::string_view();
    }
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(_stmt, column); }

private:
    sqlite3_stmt* _stmt;
};

class SqliteConnection {
public:
    // Opens (creating when missing) the database file; on failure returns null and sets `error`.
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, std::string& error);
    ~SqliteConnection();

    // Runs statements that take no parameters (set-up). Empty on success.
    std::string Exec(const char* sql);
    // Runs one statement without parameters or rows (transaction control) through the statement
    // cache: the writer runs several for every write. Empty on success.
    std::string Run(const char* sql);
    // The cached statement for `sql`, prepared on first use; null (with `error`) if it fails.
    sqlite3_stmt* Prepare(const char* sql, std::string& error);
    std::string LastError() const { return sqlite3_errmsg(_db); }
    sqlite3* Handle() const { return _db; }

private:
    explicit SqliteConnection(sqlite3* db) : _db(db) {}

    sqlite3* _db;
    std::unordered_map<const char*, sqlite3_stmt*> _statements;
};

}  // namespace EncoreServer
