// The document store for several server instances over one PostgreSQL database: the same table of
// pieces as the embedded store, piece(pos, doc, season, episode, body), and nothing kept in
// memory that another instance could make stale (existence is asked of the database each time).
//
// An edit's hold (DocumentStore::Hold) is an advisory lock on the document's id, taken by the
// session of one connection, so that edits of one document from any instance run one after
// another; the holding thread does all its database work on that connection until the hold goes
// (its reads, its write, and the account digests of a creation). A hold inside a hold of the same
// document does nothing, so the account gate can hold a document across the edit it runs. Each
// write is one transaction. A session that breaks loses its lock; its write, if any was under way,
// is rolled back with it.
//
// A write is acknowledged once its COMMIT has returned: durable as the database's
// synchronous_commit makes it (on by default: flushed to its disk).
#pragma once

#include <memory>
#include <string>

#include "server/DocumentStore.h"

namespace EncoreServer {

class PostgresConnection;
class PostgresPool;

class PostgresDocumentStore final : public DocumentStore {
public:
    // Creates the tables when missing (also the account table, so that instances starting
    // together create each once); null with `error` set when that fails.
    static std::unique_ptr<PostgresDocumentStore> Open(std::shared_ptr<PostgresPool> pool,
                                                       std::string& error);
    ~PostgresDocumentStore() override;

    StoreResult<bool> Exists(std::string_view id) override;
    StoreResult<Found> ReadPiece(std::string_view id, const PieceKey& key) override;
    StoreResult<std::vector<Piece>> ReadDocument(std::string_view id) override;
    WriteOutcome Write(const DocumentWrite& write, std::string& error) override;
    std::unique_ptr<DocumentHold> Hold(std::string_view id, std::string& error) override;

private:
    class EditHold;
    // Runs `use` on a connection of the pool (the thread's pinned one while it holds a document).
    template <typename Use>
    auto WithConnection(std::string& error, Use&& use);

    explicit PostgresDocumentStore(std::shared_ptr<PostgresPool> pool) : _pool(std::move(pool)) {}

    std::shared_ptr<PostgresPool> _pool;
};

}  // namespace EncoreServer
