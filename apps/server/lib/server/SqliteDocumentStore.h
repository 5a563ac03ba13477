// The embedded document store: one SQLite file in WAL mode, a table of pieces keyed by
// (document, season, episode).
//
// Reads run on a pool of reader connections, in parallel with writing. All writes go through one
// writer thread that commits every write waiting at that moment in a single transaction (group
// commit), each write inside its own savepoint so one failure does not undo the others. A write
// is acknowledged only after its transaction has committed.
//
// Existence checks, the most frequent request, are answered from an in-memory set of the stored
// ids, kept in step by the writer thread before it acknowledges a write; SQLite's per-read
// locking would otherwise limit them to a fraction of what the HTTP layer can serve.
//
// Durability: with Durability::Normal (synchronous=NORMAL under WAL) a committed transaction is
// in the operating system's hands, so it survives the server process being killed (kill -9) but
// not a power loss or kernel crash. Durability::Full fsyncs every group commit and also survives
// power loss; group commit keeps its cost to one fsync per batch.
#pragma once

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

class SqliteDocumentStore final : public DocumentStore {
public:
    // Opens or creates the database at `path`; null with `error` set when that fails.
    static std::unique_ptr<SqliteDocumentStore> Open(const std::string& path, Durability durability,
                                                     std::string& error);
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

    SqliteDocumentStore(std::string path, std::unique_ptr<SqliteConnection> writer);

    // A reader connection for the calling thread's use; returned to the pool by the deleter.
    struct ReaderReturn {
        SqliteDocumentStore* store;
        void operator()(SqliteConnection* c) const;
    };
    using Reader = std::unique_ptr<SqliteConnection, ReaderReturn>;
    Reader AcquireReader(std::string& error);

    void WriterLoop();
    void CommitGroup(std::vector<Pending*>& group);
    std::string ApplyOne(const DocumentWrite& write, WriteOutcome& outcome);
    std::string ApplyErase(const std::string& id, const PieceErase& erase);
    std::string ApplyPut(const std::string& id, const Piece& piece);
    void CheckpointLoop();
    std::string LoadIds();
    void NoteCommitted(const DocumentWrite& write);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    const std::string _path;
    std::unique_ptr<SqliteConnection> _writer;

    std::shared_mutex _idsMutex;
    std::unordered_set<std::string> _ids;

    std::mutex _readersMutex;
    std::vector<std::unique_ptr<SqliteConnection>> _readers;

    std::mutex _queueMutex;
    std::condition_variable _queueCv;
    std::deque<Pending*> _queue;
    bool _stopping = false;
    std::thread _writerThread;

    std::mutex _checkpointMutex;
    std::condition_variable _checkpointCv;
    bool _checkpointDue = false;
    bool _checkpointStopping = false;
    std::thread _checkpointThread;
};

}  // namespace EncoreServer
