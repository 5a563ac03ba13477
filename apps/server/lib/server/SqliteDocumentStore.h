// The embedded document store: one SQLite file in WAL mode, a table of pieces keyed by
// (document, season, episode).
//
// Reads run on a pool of reader connections, in parallel with writing. Writes share one writer
// connection, which commits every write waiting at that moment in a single transaction (group
// commit), each write inside its own savepoint so one failure does not undo the others. A write
// that finds the connection free commits on its caller's thread, with no hand-over to another
// thread and back; writes that arrive while a commit runs wait for the writer thread, which
// commits group after group for as long as writes keep coming. A write is acknowledged only
// after its transaction has committed.
//
// Reader connections do not map the database file into memory: SQLite drops a connection's
// mapping, like its page cache, whenever another connection has committed since its last read,
// and remapping the file for nearly every read under a stream of commits costs far more than the
// copies it saves.
//
// Existence checks, the most frequent request, are answered from an in-memory set of the stored
// ids, kept in step by the committing thread before it acknowledges a write; SQLite's per-read
// locking would otherwise limit them to a fraction of what the HTTP layer can serve.
//
// Durability: with Durability::Normal (synchronous=NORMAL under WAL) a committed transaction is
// in the operating system's hands, so it survives the server process being killed (kill -9) but
// not a power loss or kernel crash. Durability::Full fsyncs every group commit and also survives
// power loss; group commit keeps its cost to one fsync per batch.
//
// The write-ahead log is copied into the database by a checkpoint thread, which never blocks the
// writer or the readers. Those checkpoints cannot bring the log back to its start while writes
// keep coming, so once the log passes a size the writer itself restarts it between two group
// commits: a short pause (the pages written since the last background checkpoint, and the reads
// in flight) that keeps the log's file within a fixed size under any load.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "server/DocumentStore.h"
#include "server/SqliteConnection.h"

namespace EncoreServer {

enum class Durability { Normal, Full };

// Sizes of the write-ahead log, in pages (4 KB each, plus a 24-byte frame header), at which it is
// checkpointed.
struct WalLimits {
    // A background checkpoint starts once the log holds this many pages.
    int checkpointPages = 4000;
    // From this many pages the writer restarts the log when no background checkpoint is running;
    // from twice as many it waits for the one running. The log's file stays below about twice
    // this size plus one group commit.
    int restartPages = 32768;
};

class SqliteDocumentStore final : public DocumentStore {
public:
    // Opens or creates the database at `path`; null with `error` set when that fails.
    static std::unique_ptr<SqliteDocumentStore> Open(const std::string& path, Durability durability,
                                                     std::string& error, WalLimits limits = {});
    ~SqliteDocumentStore() override;

    StoreResult<bool> Exists(std::string_view id) override;
    StoreResult<Found> ReadPiece(std::string_view id, const PieceKey& key) override;
    StoreResult<std::vector<Piece>> ReadDocument(std::string_view id) override;
    WriteOutcome Write(const DocumentWrite& write, std::string& error) override;

private:
    struct Pending {
        const DocumentWrite* write;
        std::promise<std::pair<WriteOutcome, std::string>> done;
    };

    SqliteDocumentStore(std::string path, std::unique_ptr<SqliteConnection> writer,
                        WalLimits limits);

    // A reader connection for the calling thread's use; returned to the pool by the deleter.
    struct ReaderReturn {
        SqliteDocumentStore* store;
        void operator()(SqliteConnection* c) const;
    };
    using Reader = std::unique_ptr<SqliteConnection, ReaderReturn>;
    Reader AcquireReader(std::string& error);

    void WriterLoop();
    bool CommitWaiting(std::unique_lock<std::mutex>& lock);
    void CommitGroup(std::vector<Pending*>& group);
    std::string ApplyOne(const DocumentWrite& write, WriteOutcome& outcome);
    std::string ApplyErase(const std::string& id, const PieceErase& erase);
    std::string ApplyPut(const std::string& id, const Piece& piece);
    void RestartWalWhenLarge();
    void CheckpointLoop();
    bool WaitForCheckpointDue();
    std::string LoadIds();
    void NoteCommitted(const DocumentWrite& write);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    const std::string _path;
    const WalLimits _limits;
    std::unique_ptr<SqliteConnection> _writer;
    std::atomic<int> _walPages{0};  // as the last commit left the log

    std::shared_mutex _idsMutex;
    std::unordered_set<std::string> _ids;

    std::mutex _readersMutex;
    std::vector<std::unique_ptr<SqliteConnection>> _readers;

    std::mutex _queueMutex;
    std::condition_variable _queueCv;
    std::deque<Pending*> _queue;
    bool _committing = false;  // the writer connection is in use, by a caller or the thread
    bool _stopping = false;
    std::thread _writerThread;

    std::mutex _checkpointMutex;
    std::condition_variable _checkpointCv;
    bool _checkpointDue = false;
    bool _checkpointStopping = false;
    std::mutex _checkpointRunning;  // held by whoever checkpoints, the writer or the thread
    std::thread _checkpointThread;
};

}  // namespace EncoreServer
