/*
 * Keeps credential digests as hex text in account_credential, one row per account id and kind.
 * Each method takes a connection from the pool, runs one fixed statement and lets the connection
 * go on return. Find reports failure by throwing, while Put and Erase return a message that is
 * empty on success.
 */
#include "server/PostgresAccountStore.h"

#include <stdexcept>

#include "server/PostgresPool.h"

namespace EncoreServer {

namespace {

constexpr const char* FindSql =
    "SELECT digest FROM account_credential WHERE id=$1::text AND kind=$2::text::integer";
constexpr const char* PutSql =
    "INSERT INTO account_credential (id, kind, digest) VALUES ($1::text, $2::text::integer, "
    "$3::text) ON CONFLICT (id, kind) DO UPDATE SET digest=excluded.digest";
constexpr const char* EraseSql = "DELETE FROM account_credential WHERE id=$1::text";

// Parameters travel as text, so the kind goes as its decimal number and the SQL casts it back;
// renumbering the enum would detach the rows already stored.
std::string KindText(CredentialKind kind) {
    return std::to_string(static_cast<int>(kind));
}

}  // namespace

std::optional<CredentialDigest> PostgresAccountStore::Find(std::string_view id,
                                                           CredentialKind kind) {
    // "No credential" lets the request claim the account, so a failed lookup must not look like
    // one: it ends the request with a 500 (the server's exception handler) instead.
    std::string error;
    auto db = _pool->Acquire(error);
    if (!db) {
        throw std::runtime_error("cannot read an account credential: " + error);
    }
    const PostgresResult found = db->Run(FindSql, {id, KindText(kind)});
    if (!found.Ok()) {
        throw std::runtime_error("cannot read an account credential: " + found.Error());
    }
    if (found.Rows() == 0) {
        return std::nullopt;
    }
    const auto digest = AccountSecret::FromHex(found.Text(0, 0));
    // Returning nothing here would make a claimed account look unclaimed.
    if (!digest) {
        throw std::runtime_error("a stored account digest is damaged");
    }
    return digest;
}

std::string PostgresAccountStore::Put(std::string_view id, CredentialKind kind,
                                      const CredentialDigest& digest) {
    std::string error;
    auto db = _pool->Acquire(error);
    if (!db) {
        return "cannot store an account credential: " + error;
    }
    const PostgresResult done = db->Run(PutSql, {id, KindText(kind), AccountSecret::Hex(digest)});
    return done.Ok() ? std::string() : "cannot store an account credential: " + done.Error();
}

// Removes the rows of every kind for `id`. Deleting no row still counts as success, so erasing an
// unknown id returns an empty string.
std::string PostgresAccountStore::Erase(std::string_view id) {
    std::string error;
    auto db = _pool->Acquire(error);
    if (!db) {
        return "cannot forget an account's credentials: " + error;
    }
    const PostgresResult done = db->Run(EraseSql, {id});
    return done.Ok() ? std::string() : "cannot forget an account's credentials: " + done.Error();
}

}  // namespace EncoreServer
