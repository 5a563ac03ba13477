// The account credentials in the server's SQLite file, in a table of their own:
// account_credential(id, kind, digest). It uses a connection of its own, so it shares nothing with
// the document store but the file. Writes are rare (an account's creation, first claim and
// deletion) and are each one small transaction; lookups, one per request, are answered from a
// copy in memory loaded at start (the file belongs to one server: DatabaseLock).
#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/AccountStore.h"
#include "server/SqliteConnection.h"
#include "server/SqliteDocumentStore.h"

namespace EncoreServer {

class SqliteAccountStore final : public AccountStore {
public:
    // Opens the table in the database at `path`, creating it when missing; null with `error` set
    // when that fails.
    static std::unique_ptr<SqliteAccountStore> Open(const std::string& path, Durability durability,
                                                    std::string& error);

    std::optional<CredentialDigest> Find(std::string_view id, CredentialKind kind) override;
    std::string Put(std::string_view id, CredentialKind kind,
                    const CredentialDigest& digest) override;
    std::string Erase(std::string_view id) override;

private:
    explicit SqliteAccountStore(std::unique_ptr<SqliteConnection> db) : _db(std::move(db)) {}
    std::string Load();
    static std::string Key(std::string_view id, CredentialKind kind);

    std::mutex _writeMutex;  // the connection is used by one thread at a time
    std::unique_ptr<SqliteConnection> _db;
    std::shared_mutex _mutex;
    std::unordered_map<std::string, CredentialDigest> _digests;
};

}  // namespace EncoreServer
