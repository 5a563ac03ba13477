// A thin owner of one libpq connection. Every value reaches SQL as a bound parameter (sent apart
// from the statement text, in binary form, so texts need no quoting or terminating zero); the
// statement texts are fixed. A connection is used by one thread at a time (PostgresPool).
#pragma once

#include <libpq-fe.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace EncoreServer {

// The rows of one statement, freed with it.
class PostgresResult {
public:
    explicit PostgresResult(PGresult* result) : _result(result) {}
    PostgresResult(PostgresResult&& other) noexcept : _result(other._result) {
        other._result = nullptr;
    }
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;
    ~PostgresResult() { PQclear(_result); }

    // Whether the statement succeeded (with or without rows).
    bool Ok() const;
    // The server's message when it failed.
    std::string Error() const;
    int Rows() const { return _result ? PQntuples(_result) : 0; }
    std::string_view Text(int row, int column) const {
        return {PQgetvalue(_result, row, column), size_t(PQgetlength(_result, row, column))};
    }
    // Rows changed by an INSERT, UPDATE or DELETE.
    long long Changed() const;

private:
    PGresult* _result;
};

class PostgresConnection {
public:
    // Connects with a libpq connection string or postgresql:// URL; null with `error` set when
    // that fails. The error never repeats the connection string, which may hold a password.
    static std::unique_ptr<PostgresConnection> Open(const std::string& conninfo,
                                                    std::string& error);
    ~PostgresConnection() { PQfinish(_db); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs fixed statements that take no parameters (set-up). Empty on success.
    std::string Exec(const char* sql);
    // Runs one fixed statement with text parameters $1, $2, ...
    PostgresResult Run(const char* sql, std::initializer_list<std::string_view> params = {});
    struct Statement {
        const char* sql;
        std::vector<std::string_view> params;
    };
    // Sends `statements` at once and then reads their results, in order: one round trip instead
    // of one each. After one fails the rest are not run (their results say so).
    std::vector<PostgresResult> RunAll(const std::vector<Statement>& statements);
    // Whether the link to the server broke (the pool drops such a connection).
    bool Broken() const { return PQstatus(_db) != CONNECTION_OK; }

private:
    explicit PostgresConnection(PGconn* db) : _db(db) {}

    PGconn* _db;
};

}  // namespace EncoreServer
