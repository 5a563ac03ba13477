#include "server/SqliteDocumentStore.h"

#include <algorithm>

namespace EncoreServer {

namespace {

// A rowid table keeps pieces of up to about 4 KB inside their leaf page (an index-organised
// table would move anything over 1 KB to overflow pages), and a new row's rowid is larger than
// every existing one, so the rowid doubles as the order in which pieces were first written.
constexpr const char* SetupSql =
    "PRAGMA page_size=4096;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS piece ("
    " pos INTEGER PRIMARY KEY, doc TEXT NOT NULL, season TEXT NOT NULL, episode TEXT NOT NULL,"
    " body TEXT NOT NULL, UNIQUE (doc, season, episode));";

constexpr const char* ReaderSql = "PRAGMA mmap_size=0;";

constexpr const char* IdsSql = "SELECT doc FROM piece WHERE season='' AND episode=''";
constexpr const char* ExistsSql = "SELECT 1 FROM piece WHERE doc=?1 AND season='' AND episode=''";
constexpr const char* ReadPieceSql =
    "SELECT body FROM piece WHERE doc=?1 AND season=?2 AND episode=?3";
constexpr const char* ReadDocumentSql = "SELECT season, episode, pos, body FROM piece WHERE doc=?1";
constexpr const char* EraseDocumentSql = "DELETE FROM piece WHERE doc=?1";
constexpr const char* EraseSeasonsSql = "DELETE FROM piece WHERE doc=?1 AND season<>''";
constexpr const char* EraseSeasonSql = "DELETE FROM piece WHERE doc=?1 AND season=?2";
constexpr const char* EraseEpisodesSql =
    "DELETE FROM piece WHERE doc=?1 AND season=?2 AND episode<>''";
constexpr const char* PutSql =
    "INSERT INTO piece (doc, season, episode, body) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (doc, season, episode) DO UPDATE SET body=excluded.body";

// A page of the log: the page and its frame header.
constexpr long long WalFrameBytes = 4096 + 24;

// Any read opens the log; a checkpoint asked of a connection that never read does nothing.
constexpr const char* OpenLogSql = "SELECT count(*) FROM sqlite_schema";

}  // namespace

std::unique_ptr<SqliteDocumentStore> SqliteDocumentStore::Open(const std::string& path,
                                                               Durability durability,
                                                               std::string& error,
                                                               WalLimits limits) {
    // Memory statistics take a process-wide mutex on every allocation; the server has many
    // threads and no use for them. Only possible before SQLite's first use in the process.
    static const int unusedStatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)unusedStatus;
    auto writer = SqliteConnection::Open(path, error);
    if (!writer) {
        return nullptr;
    }
    error = writer->Exec(SetupSql);
    if (error.empty()) {
        // Checkpoints run on their own thread so commits never wait for one.
        error = writer->Exec(durability == Durability::Full
                                 ? "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0;"
                                 : "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;");
    }
    if (error.empty()) {
        // A log that ever grew past the bound (a long transaction) is cut back to it when the log
        // next restarts; below it the file is kept and written over, with no allocation.
        const long long boundBytes = 2LL * limits.restartPages * WalFrameBytes;
        error = writer->Exec(("PRAGMA journal_size_limit=" + std::to_string(boundBytes)).c_str());
    }
    if (!error.empty()) {
        error = "cannot prepare database \"" + path + "\": " + error;
        return nullptr;
    }
    auto store = std::unique_ptr<SqliteDocumentStore>(
        new SqliteDocumentStore(path, std::move(writer), limits));
    if (error = store->LoadIds(); !error.empty()) {
        return nullptr;
    }
    sqlite3_wal_hook(store->_writer->Handle(), &SqliteDocumentStore::OnWalCommit, store.get());
    store->_writerThread = std::thread([s = store.get()] { s->WriterLoop(); });
    store->_checkpointThread = std::thread([s = store.get()] { s->CheckpointLoop(); });
    return store;
}

SqliteDocumentStore::SqliteDocumentStore(std::string path, std::unique_ptr<SqliteConnection> writer,
                                         WalLimits limits)
    : _path(std::move(path)), _limits(limits), _writer(std::move(writer)) {}

SqliteDocumentStore::~SqliteDocumentStore() {
    {
        std::lock_guard lock(_queueMutex);
        _stopping = true;
    }
    _queueCv.notify_all();
    if (_writerThread.joinable()) {
        _writerThread.join();
    }
    {
        std::lock_guard lock(_checkpointMutex);
        _checkpointStopping = true;
    }
    _checkpointCv.notify_all();
    if (_checkpointThread.joinable()) {
        _checkpointThread.join();
    }
}

void SqliteDocumentStore::ReaderReturn::operator()(SqliteConnection* c) const {
    std::lock_guard lock(store->_readersMutex);
    store->_readers.emplace_back(c);
}

SqliteDocumentStore::Reader SqliteDocumentStore::AcquireReader(std::string& error) {
    {
        std::lock_guard lock(_readersMutex);
        if (!_readers.empty()) {
            Reader r(_readers.back().release(), ReaderReturn{this});
            _readers.pop_back();
            return r;
        }
    }
    auto c = SqliteConnection::Open(_path, error);
    if (c) {
        c->Exec(ReaderSql);
    }
    return Reader(c.release(), ReaderReturn{this});
}

std::string SqliteDocumentStore::LoadIds() {
    std::string error;
    sqlite3_stmt* stmt = _writer->Prepare(IdsSql, error);
    if (!stmt) {
        return error;
    }
    SqliteStatement q(stmt);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        _ids.emplace(q.Text(0));
    }
    return rc == SQLITE_DONE ? std::string() : _writer->LastError();
}

void SqliteDocumentStore::NoteCommitted(const DocumentWrite& write) {
    const bool rootWritten = std::any_of(write.puts.begin(), write.puts.end(),
                                         [](const Piece& p) { return p.key.IsRoot(); });
    const bool erased = std::any_of(write.erases.begin(), write.erases.end(), [](const auto& e) {
        return e.scope == PieceErase::Scope::Document;
    });
    if (!rootWritten && !erased) {
        return;
    }
    std::unique_lock lock(_idsMutex);
    if (rootWritten) {
        _ids.insert(write.id);
    } else {
        _ids.erase(write.id);
    }
}

StoreResult<bool> SqliteDocumentStore::Exists(std::string_view id) {
    std::shared_lock lock(_idsMutex);
    return {_ids.count(std::string(id)) > 0, {}};
}

StoreResult<DocumentStore::Found> SqliteDocumentStore::ReadPiece(std::string_view id,
                                                                 const PieceKey& key) {
    StoreResult<Found> result;
    Reader reader = AcquireReader(result.error);
    sqlite3_stmt* stmt = reader ? reader->Prepare(ReadPieceSql, result.error) : nullptr;
    if (!stmt) {
        return result;
    }
    SqliteStatement q(stmt);
    q.Bind(1, id);
    q.Bind(2, key.season);
    q.Bind(3, key.episode);
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
        result.value = {true, std::string(q.Text(0))};
    } else if (rc != SQLITE_DONE) {
        result.error = reader->LastError();
    }
    return result;
}

StoreResult<std::vector<Piece>> SqliteDocumentStore::ReadDocument(std::string_view id) {
    StoreResult<std::vector<Piece>> result;
    Reader reader = AcquireReader(result.error);
    sqlite3_stmt* stmt = reader ? reader->Prepare(ReadDocumentSql, result.error) : nullptr;
    if (!stmt) {
        return result;
    }
    std::vector<PositionedPiece> rows;
    {
        SqliteStatement q(stmt);
        q.Bind(1, id);
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            rows.push_back(
                {{{std::string(q.Text(0)), std::string(q.Text(1))}, std::string(q.Text(3))},
                 q.Int(2)});
        }
        if (rc != SQLITE_DONE) {
            result.error = reader->LastError();
            return result;
        }
    }
    SortForAssembly(rows);
    result.value.reserve(rows.size());
    for (PositionedPiece& r : rows) {
        result.value.push_back(std::move(r.piece));
    }
    return result;
}

WriteOutcome SqliteDocumentStore::Write(const DocumentWrite& write, std::string& error) {
    Pending pending{&write, {}};
    auto future = pending.done.get_future();
    {
        std::unique_lock lock(_queueMutex);
        if (_stopping) {
            error = "store is closing";
            return WriteOutcome::Failed;
        }
        _queue.push_back(&pending);
        // Writes that arrived during this commit are the thread's, as is noticing the close.
        if (!_committing && (CommitWaiting(lock) || _stopping)) {
            _queueCv.notify_one();
        }
    }
    auto [outcome, message] = future.get();
    error = std::move(message);
    return outcome;
}

void SqliteDocumentStore::WriterLoop() {
    std::unique_lock lock(_queueMutex);
    for (;;) {
        _queueCv.wait(lock, [&] { return !_committing && (_stopping || !_queue.empty()); });
        if (_queue.empty()) {
            return;  // stopping, and every accepted write has been answered
        }
        while (CommitWaiting(lock)) {
        }
    }
}

// With the queue locked and the writer connection free: commits every waiting write and answers
// them. Returns, locked again, whether more writes wait.
bool SqliteDocumentStore::CommitWaiting(std::unique_lock<std::mutex>& lock) {
    _committing = true;
    std::vector<Pending*> group(_queue.begin(), _queue.end());
    _queue.clear();
    lock.unlock();
    CommitGroup(group);
    RestartWalWhenLarge();
    lock.lock();
    _committing = false;
    return !_queue.empty();
}

void SqliteDocumentStore::CommitGroup(std::vector<Pending*>& group) {
    std::vector<std::pair<WriteOutcome, std::string>> results(group.size());
    std::string error = _writer->Run("BEGIN IMMEDIATE");
    for (size_t i = 0; error.empty() && i < group.size(); ++i) {
        _writer->Run("SAVEPOINT one");
        WriteOutcome outcome = WriteOutcome::Written;
        std::string failure = ApplyOne(*group[i]->write, outcome);
        if (!failure.empty() || outcome != WriteOutcome::Written) {
            _writer->Run("ROLLBACK TO one");
        }
        _writer->Run("RELEASE one");
        results[i] = {failure.empty() ? outcome : WriteOutcome::Failed, failure};
        if (sqlite3_get_autocommit(_writer->Handle())) {
            // A serious error (disk full, I/O) ended the whole transaction: nothing of this
            // group is stored, and the remaining writes must not run outside a transaction.
            error = failure.empty() ? "transaction ended early" : failure;
        }
    }
    if (error.empty()) {
        error = _writer->Run("COMMIT");
    }
    if (!error.empty()) {
        _writer->Run("ROLLBACK");
        for (auto& r : results) {
            r = {WriteOutcome::Failed, "database write failed: " + error};
        }
    }
    for (size_t i = 0; i < group.size(); ++i) {
        if (results[i].first == WriteOutcome::Written) {
            NoteCommitted(*group[i]->write);
        }
        group[i]->done.set_value(std::move(results[i]));
    }
}

std::string SqliteDocumentStore::ApplyOne(const DocumentWrite& write, WriteOutcome& outcome) {
    std::string error;
    if (write.precondition != Precondition::None) {
        sqlite3_stmt* stmt = _writer->Prepare(ExistsSql, error);
        if (!stmt) {
            return error;
        }
        SqliteStatement q(stmt);
        q.Bind(1, write.id);
        const bool exists = q.Step() == SQLITE_ROW;
        if (exists != (write.precondition == Precondition::MustExist)) {
            outcome = WriteOutcome::PreconditionFailed;
            return {};
        }
    }
    for (const PieceErase& erase : write.erases) {
        if (error = ApplyErase(write.id, erase); !error.empty()) {
            return error;
        }
    }
    for (const Piece& piece : write.puts) {
        if (error = ApplyPut(write.id, piece); !error.empty()) {
            return error;
        }
    }
    return {};
}

std::string SqliteDocumentStore::ApplyErase(const std::string& id, const PieceErase& erase) {
    const char* sql = EraseDocumentSql;
    switch (erase.scope) {
        case PieceErase::Scope::Document:
            sql = EraseDocumentSql;
            break;
        case PieceErase::Scope::AllSeasons:
            sql = EraseSeasonsSql;
            break;
        case PieceErase::Scope::Season:
            sql = EraseSeasonSql;
            break;
        case PieceErase::Scope::EpisodesOf:
            sql = EraseEpisodesSql;
            break;
    }
    std::string error;
    sqlite3_stmt* stmt = _writer->Prepare(sql, error);
    if (!stmt) {
        return error;
    }
    SqliteStatement q(stmt);
    q.Bind(1, id);
    if (sqlite3_bind_parameter_count(stmt) >= 2) {
        q.Bind(2, erase.season);
    }
    return q.Step() == SQLITE_DONE ? std::string() : _writer->LastError();
}

std::string SqliteDocumentStore::ApplyPut(const std::string& id, const Piece& piece) {
    std::string error;
    sqlite3_stmt* stmt = _writer->Prepare(PutSql, error);
    if (!stmt) {
        return error;
    }
    SqliteStatement q(stmt);
    q.Bind(1, id);
    q.Bind(2, piece.key.season);
    q.Bind(3, piece.key.episode);
    q.Bind(4, piece.body);
    return q.Step() == SQLITE_DONE ? std::string() : _writer->LastError();
}

int SqliteDocumentStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteDocumentStore*>(self);
    store->_walPages = pages;
    if (pages >= store->_limits.checkpointPages) {
        {
            std::lock_guard lock(store->_checkpointMutex);
            store->_checkpointDue = true;
        }
        store->_checkpointCv.notify_one();
    }
    return SQLITE_OK;
}

// On the writer connection, between group commits. The checkpoint copies what background
// checkpoints have not, waits for the reads that still use the log, and lets the next commit
// write the log from its start.
void SqliteDocumentStore::RestartWalWhenLarge() {
    const int pages = _walPages;
    if (pages < _limits.restartPages) {
        return;
    }
    std::unique_lock running(_checkpointRunning, std::defer_lock);
    if (pages >= 2 * _limits.restartPages) {
        running.lock();
    } else if (!running.try_lock()) {
        return;  // a background checkpoint is copying; try again after the next commit
    }
    sqlite3_wal_checkpoint_v2(_writer->Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr,
                              nullptr);
}

bool SqliteDocumentStore::WaitForCheckpointDue() {
    std::unique_lock lock(_checkpointMutex);
    _checkpointCv.wait(lock, [&] { return _checkpointStopping || _checkpointDue; });
    _checkpointDue = false;
    return !_checkpointStopping;
}

void SqliteDocumentStore::CheckpointLoop() {
    std::string error;
    auto connection = SqliteConnection::Open(_path, error);
    if (connection && !connection->Exec(OpenLogSql).empty()) {
        connection.reset();
    }
    while (WaitForCheckpointDue()) {
        // A log past the restart size is left to the writer, which restarts it once this thread
        // is not copying.
        if (!connection || _walPages >= _limits.restartPages) {
            continue;
        }
        std::lock_guard running(_checkpointRunning);
        // Passive: copies what it can without ever blocking the writer or the readers.
        sqlite3_wal_checkpoint_v2(connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
    }
}

}  // namespace EncoreServer
