#include "server/PostgresConnection.h"

#include <cstdlib>
#include <vector>

namespace EncoreServer {

namespace {

// libpq ends its messages with a newline; the server's log lines and answers have their own.
std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "unknown PostgreSQL error" : text;
}

}  // namespace

bool PostgresResult::Ok() const {
    const ExecStatusType status = _result ? PQresultStatus(_result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PostgresResult::Error() const {
    return Trimmed(_result ? PQresultErrorMessage(_result) : "no answer from the database");
}

long long PostgresResult::Changed() const {
    return _result ? std::atoll(PQcmdTuples(_result)) : 0;
}

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& conninfo,
                                                             std::string& error) {
    PGconn* db = PQconnectdb(conninfo.c_str());
    if (!db || PQstatus(db) != CONNECTION_OK) {
        error = "cannot connect to the PostgreSQL database: " +
                Trimmed(db ? PQerrorMessage(db) : "out of memory");
        PQfinish(db);
        return nullptr;
    }
    // Notices (a table that already exists, ...) would go to stderr, outside the server's log.
    PQsetNoticeProcessor(
        db, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<PostgresConnection>(new PostgresConnection(db));
}

std::string PostgresConnection::Exec(const char* sql) {
    PostgresResult result(PQexec(_db, sql));
    return result.Ok() ? std::string() : result.Error();
}

PostgresResult PostgresConnection::Run(const char* sql,
                                       std::initializer_list<std::string_view> params) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (std::string_view p : params) {
        values.push_back(p.data());
        lengths.push_back(int(p.size()));
        formats.push_back(1);  // binary: a text's bytes as they are
    }
    // Untyped parameters take the type their use gives them; results come back as text.
    return PostgresResult(PQexecParams(_db, sql, int(values.size()), nullptr, values.data(),
                                       lengths.data(), formats.data(), 0));
}

}  // namespace EncoreServer
