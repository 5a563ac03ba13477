/*
 * Stores each document as rows of `piece`, keyed by season and episode, with empty strings marking
 * the levels above: ('', '') is the document's own row and (season, '') a season's. Reads run one
 * statement each through WithConnection, and Write sends its changes as one transaction. Hold
 * locks a document and pins the locked connection to the thread, so the calls that follow, until
 * the hold is destroyed, run on the same session. Database failures are reported through error
 * strings, not exceptions.
 */
#include "server/PostgresDocumentStore.h"

#include "server/PostgresPool.h"

namespace EncoreServer {

namespace {

// Instances starting together would race on CREATE TABLE IF NOT EXISTS (it is not atomic in
// PostgreSQL); a transaction-scoped advisory lock, of a key space apart from the documents', makes
// them take turns.
constexpr const char* SetupSql =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(1701998445, 0);"
    "CREATE TABLE IF NOT EXISTS piece ("
    " pos bigserial PRIMARY KEY, doc text NOT NULL, season text NOT NULL, episode text NOT NULL,"
    " body text NOT NULL, UNIQUE (doc, season, episode));"
    "CREATE TABLE IF NOT EXISTS account_credential ("
    " id text NOT NULL, kind integer NOT NULL, digest text NOT NULL, PRIMARY KEY (id, kind));"
    "COMMIT;";

// A session-level lock: COMMIT and ROLLBACK leave it in place, so a hold outlasts the writes made
// under it. Two ids that hash to the same number merely wait for each other.
constexpr const char* LockSql = "SELECT pg_advisory_lock(hashtextextended($1::text, 0))";
constexpr const char* UnlockSql = "SELECT pg_advisory_unlock(hashtextextended($1::text, 0))";
constexpr const char* ExistsSql =
    "SELECT 1 FROM piece WHERE doc=$1::text AND season='' AND episode=''";
// Within a write: keeps a concurrent delete of the document from passing between the check and
// the change.
constexpr const char* ExistsForWriteSql =
    "SELECT 1 FROM piece WHERE doc=$1::text AND season='' AND episode='' FOR UPDATE";
constexpr const char* ReadPieceSql =
    "SELECT body FROM piece WHERE doc=$1::text AND season=$2::text AND episode=$3::text";
// No ORDER BY: ReadDocument sorts the rows itself, using pos.
constexpr const char* ReadDocumentSql =
    "SELECT season, episode, pos, body FROM piece WHERE doc=$1::text";
constexpr const char* EraseDocumentSql = "DELETE FROM piece WHERE doc=$1::text";
constexpr const char* EraseSeasonsSql = "DELETE FROM piece WHERE doc=$1::text AND season<>''";
constexpr const char* EraseSeasonSql = "DELETE FROM piece WHERE doc=$1::text AND season=$2::text";
constexpr const char* EraseEpisodesSql =
    "DELETE FROM piece WHERE doc=$1::text AND season=$2::text AND episode<>''";
// A replaced piece keeps its pos, since only body is updated; one erased and put again gets a new
// pos from the sequence.
constexpr const char* PutSql =
    "INSERT INTO piece (doc, season, episode, body) VALUES ($1::text, $2::text, $3::text, $4::text)"
    " ON CONFLICT (doc, season, episode) DO UPDATE SET body=excluded.body";

// The Season and EpisodesOf statements take $2 and the other two don't; Write binds its parameters
// by the same split, and PostgreSQL refuses a statement given the wrong number.
const char* EraseSql(PieceErase::Scope scope) {
    switch (scope) {
        case PieceErase::Scope::Document:
            return EraseDocumentSql;
        case PieceErase::Scope::AllSeasons:
            return EraseSeasonsSql;
        case PieceErase::Scope::Season:
            return EraseSeasonSql;
        case PieceErase::Scope::EpisodesOf:
            return EraseEpisodesSql;
    }
    return EraseDocumentSql;
}

}  // namespace

// One document's advisory lock, held by the session of a connection pinned to the calling thread
// (PostgresPool::Lease::Pin), on which the thread then does all its database work.
class PostgresDocumentStore::EditHold final : public DocumentHold {
public:
    // The caller must already have taken the lock on `lease`. For a second document on the same
    // thread the lease is a borrowed one, so Pin does nothing and both locks sit on the outer
    // hold's connection.
    EditHold(const PostgresDocumentStore* store, std::string id, PostgresPool::Lease lease)
        : _store(store), _id(std::move(id)), _lease(std::move(lease)), _outer(current) {
        _lease.Pin();
        current = this;
    }
    // Unlocks before the _lease member is destroyed, because a pooled session would otherwise
    // carry the lock back with it. Holds must end on the thread that made them, innermost first,
    // or `current` would point at a dead one.
    ~EditHold() override {
        current = _outer;
        _lease->Run(UnlockSql, {_id});  // a broken session has lost the lock with it
    }
    bool Holds(const PostgresDocumentStore* store, std::string_view id) const {
        return (_store == store && _id == id) || (_outer && _outer->Holds(store, id));
    }

    static thread_local EditHold* current;

private:
    const PostgresDocumentStore* _store;
    std::string _id;
    PostgresPool::Lease _lease;
    EditHold* _outer;
};

thread_local PostgresDocumentStore::EditHold* PostgresDocumentStore::EditHold::current = nullptr;

std::unique_ptr<PostgresDocumentStore> PostgresDocumentStore::Open(
    std::shared_ptr<PostgresPool> pool, std::string& error) {
    auto db = pool->Acquire(error);
    if (!db) {
        return nullptr;
    }
    if (error = db->Exec(SetupSql); !error.empty()) {
        // A failed script leaves its transaction open and aborted, and the connection is about to
        // go back to the pool.
        db->Exec("ROLLBACK");
        error = "cannot prepare the PostgreSQL database: " + error;
        return nullptr;
    }
    return std::unique_ptr<PostgresDocumentStore>(new PostgresDocumentStore(std::move(pool)));
}

PostgresDocumentStore::~PostgresDocumentStore() = default;

std::unique_ptr<DocumentHold> PostgresDocumentStore::Hold(std::string_view id, std::string& error) {
    if (EditHold::current && EditHold::current->Holds(this, id)) {
        return std::make_unique<DocumentHold>();  // held further out on this thread already
    }
    PostgresPool::Lease lease = _pool->Acquire(error);
    if (!lease) {
        return nullptr;
    }
    // Waits until the holding session, of this instance or another, lets go. On failure no
    // EditHold exists yet, so nothing is unlocked or pinned.
    if (const PostgresResult locked = lease->Run(LockSql, {id}); !locked.Ok()) {
        error = locked.Error();
        return nullptr;
    }
    return std::make_unique<EditHold>(this, std::string(id), std::move(lease));
}

// Without a connection `use` is skipped and a default value returned (false, an empty Found), so
// callers must look at `error` before the value.
template <typename Use>
auto PostgresDocumentStore::WithConnection(std::string& error, Use&& use) {
    PostgresPool::Lease lease = _pool->Acquire(error);
    using Result = decltype(use(*lease.operator->()));
    return lease ? use(*lease.operator->()) : Result{};
}

StoreResult<bool> PostgresDocumentStore::Exists(std::string_view id) {
    StoreResult<bool> result;
    result.value = WithConnection(result.error, [&](PostgresConnection& db) {
        const PostgresResult rows = db.Run(ExistsSql, {id});
        if (!rows.Ok()) {
            result.error = rows.Error();
        }
        return rows.Rows() > 0;
    });
    return result;
}

StoreResult<DocumentStore::Found> PostgresDocumentStore::ReadPiece(std::string_view id,
                                                                   const PieceKey& key) {
    StoreResult<Found> result;
    result.value = WithConnection(result.error, [&](PostgresConnection& db) {
        const PostgresResult rows = db.Run(ReadPieceSql, {id, key.season, key.episode});
        if (!rows.Ok()) {
            result.error = rows.Error();
            return Found{};
        }
        // Copied because the text belongs to `rows`, which is freed on return.
        return rows.Rows() == 0 ? Found{} : Found{true, std::string(rows.Text(0, 0))};
    });
    return result;
}

StoreResult<std::vector<Piece>> PostgresDocumentStore::ReadDocument(std::string_view id) {
    StoreResult<std::vector<Piece>> result;
    std::vector<PositionedPiece> rows = WithConnection(result.error, [&](PostgresConnection& db) {
        std::vector<PositionedPiece> read;
        const PostgresResult found = db.Run(ReadDocumentSql, {id});
        if (!found.Ok()) {
            result.error = found.Error();
            return read;
        }
        read.reserve(size_t(found.Rows()));
        for (int r = 0; r < found.Rows(); ++r) {
            read.push_back({{{std::string(found.Text(r, 0)), std::string(found.Text(r, 1))},
                             std::string(found.Text(r, 3))},
                            std::stoll(std::string(found.Text(r, 2)))});
        }
        return read;
    });
    if (!result.Ok()) {
        return result;
    }
    SortForAssembly(rows);
    result.value.reserve(rows.size());
    for (PositionedPiece& r : rows) {
        result.value.push_back(std::move(r.piece));
    }
    return result;
}

// Two round trips: the transaction begins with the existence check, then every change and the
// commit go together.
WriteOutcome PostgresDocumentStore::Write(const DocumentWrite& write, std::string& error) {
    PostgresPool::Lease db = _pool->Acquire(error);
    if (!db) {
        error = "database write failed: " + error;
        return WriteOutcome::Failed;
    }
    std::vector<PostgresConnection::Statement> begin{{"BEGIN", {}}};
    if (write.precondition != Precondition::None) {
        begin.push_back({ExistsForWriteSql, {write.id}});
    }
    const std::vector<PostgresResult> begun = db->RunAll(begin);
    // Keeps the message of the first failure: the statements after it report only that they were
    // not run.
    const auto failed = [&](const std::vector<PostgresResult>& results) {
        for (const PostgresResult& r : results) {
            if (!r.Ok()) {
                error = "database write failed: " + r.Error();
                return true;
            }
        }
        return false;
    };
    if (failed(begun)) {
        db->Exec("ROLLBACK");
        return WriteOutcome::Failed;
    }
    // With MustExist, one row gives true != true and the write goes on, while no row gives false
    // != true and refuses it. With the opposite precondition a found row refuses it.
    if (begin.size() > 1 &&
        (begun[1].Rows() > 0) != (write.precondition == Precondition::MustExist)) {
        db->Exec("ROLLBACK");
        return WriteOutcome::PreconditionFailed;
    }
    std::vector<PostgresConnection::Statement> changes;
    // Erases go before puts, so one write can clear a season and fill it anew without deleting its
    // own pieces.
    for (const PieceErase& erase : write.erases) {
        const bool bySeason = erase.scope == PieceErase::Scope::Season ||
                              erase.scope == PieceErase::Scope::EpisodesOf;
        changes.push_back(
            {EraseSql(erase.scope), bySeason ? std::vector<std::string_view>{write.id, erase.season}
                                             : std::vector<std::string_view>{write.id}});
    }
    for (const Piece& piece : write.puts) {
        changes.push_back({PutSql, {write.id, piece.key.season, piece.key.episode, piece.body}});
    }
    // Sent in the same batch as the changes: once one of them fails, the COMMIT is skipped too.
    // The statements only view the texts in `write`, which must stay unchanged until RunAll
    // returns.
    changes.push_back({"COMMIT", {}});
    if (failed(db->RunAll(changes))) {
        db->Exec("ROLLBACK");  // what failed left the transaction open and aborted
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
}

}  // namespace EncoreServer
