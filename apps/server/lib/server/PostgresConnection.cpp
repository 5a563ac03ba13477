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

// A statement's parameters as libpq takes them: every one a text sent in binary form (its bytes as
// they are).
struct Parameters {
    template <typename Range>
    explicit Parameters(const Range& params) {
        for (std::string_view p : params) {
            values.push_back(p.data());
            lengths.push_back(int(p.size()));
            formats.push_back(1);
        }
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

PostgresResult PostgresConnection::Run(const char* sql,
                                       std::initializer_list<std::string_view> params) {
    const Parameters p(params);
    // Results come back as text.
    return PostgresResult(PQexecParams(_db, sql, int(p.values.size()), nullptr, p.values.data(),
                                       p.lengths.data(), p.formats.data(), 0));
}

std::vector<PostgresResult> PostgresConnection::RunAll(const std::vector<Statement>& statements) {
    std::vector<PostgresResult> results;
    if (PQenterPipelineMode(_db) != 1) {
        results.emplace_back(nullptr);
        return results;
    }
    size_t sent = 0;
    for (const Statement& s : statements) {
        const Parameters p(s.params);
        if (PQsendQueryParams(_db, s.sql, int(p.values.size()), nullptr, p.values.data(),
                              p.lengths.data(), p.formats.data(), 0) != 1) {
            break;
        }
        ++sent;
    }
    PQpipelineSync(_db);
    for (size_t i = 0; i < sent; ++i) {
        PGresult* result = PQgetResult(_db);
        if (!result) {
            break;  // the link broke
        }
        results.emplace_back(result);
        while (PGresult* more = PQgetResult(_db)) {  // up to the null that ends each statement's
            PQclear(more);
        }
    }
    while (PGresult* r = PQgetResult(_db)) {  // up to the sync point
        const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (synced) {
            break;
        }
    }
    PQexitPipelineMode(_db);
    while (results.size() < statements.size()) {
        results.emplace_back(nullptr);  // not sent: failed
    }
    return results;
}

}  // namespace EncoreServer
