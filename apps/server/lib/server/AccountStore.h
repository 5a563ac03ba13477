// Where the server keeps what proves ownership of an account: per account and credential kind a
// digest, never the credential itself. Kept apart from the documents (DocumentStore) so that a
// deployment can hold them elsewhere, and so that reading a document never touches them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/AccountCredentials.h"

namespace EncoreServer {

class AccountStore {
public:
    virtual ~AccountStore() = default;

    virtual std::optional<CredentialDigest> Find(std::string_view id, CredentialKind kind) = 0;
    // Stores `digest` for the account and kind, replacing one stored before. Empty on success,
    // which means stored durably (it survives the process being killed).
    virtual std::string Put(std::string_view id, CredentialKind kind,
                            const CredentialDigest& digest) = 0;
    // Forgets every credential of the account. Empty on success.
    virtual std::string Erase(std::string_view id) = 0;
};

}  // namespace EncoreServer
