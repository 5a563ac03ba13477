// The account credentials in the PostgreSQL database, account_credential(id, kind, digest), beside
// the documents (the document store creates the table). Every lookup asks the database: another
// instance may have created, claimed or deleted the account since.
#pragma once

#include <memory>

#include "server/AccountStore.h"

namespace EncoreServer {

class PostgresPool;

class PostgresAccountStore final : public AccountStore {
public:
    explicit PostgresAccountStore(std::shared_ptr<PostgresPool> pool) : _pool(std::move(pool)) {}

    std::optional<CredentialDigest> Find(std::string_view id, CredentialKind kind) override;
    std::string Put(std::string_view id, CredentialKind kind,
                    const CredentialDigest& digest) override;
    std::string Erase(std::string_view id) override;

private:
    std::shared_ptr<PostgresPool> _pool;
};

}  // namespace EncoreServer
