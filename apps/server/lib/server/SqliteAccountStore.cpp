/*
 * Keeps credential digests in a SQLite table and mirrors them in a map that answers lookups. Open
 * prepares the connection and the table, and Load fills the map before the store is handed out.
 * Put and Erase hold _writeMutex throughout and touch the map only once the SQL statement has
 * succeeded, so a failed write leaves the map as it was. Find takes just a shared lock on _mutex
 * and does not wait for a write to reach the disk.
 */
#include "server/SqliteAccountStore.h"

namespace EncoreServer {

namespace {

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS account_credential("
    " id TEXT NOT NULL, kind INTEGER NOT NULL, digest TEXT NOT NULL,"
    " PRIMARY KEY (id, kind)) WITHOUT ROWID;";
constexpr const char* SelectSql = "SELECT id, kind, digest FROM account_credential";
constexpr const char* PutSql =
    "INSERT INTO account_credential(id, kind, digest) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(id, kind) DO UPDATE SET digest = excluded.digest";
constexpr const char* EraseSql = "DELETE FROM account_credential WHERE id = ?1";

}  // namespace

// The kind is one leading character, so an id may hold any text without two different pairs
// sharing a key. Kind 1 with id "abc" gives "1abc". This relies on the enum's values staying small
// enough for one character.
std::string SqliteAccountStore::Key(std::string_view id, CredentialKind kind) {
    std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
    key += id;
    return key;
}

std::unique_ptr<SqliteAccountStore> SqliteAccountStore::Open(const std::string& path,
                                                             Durability durability,
                                                             std::string& error) {
    auto db = SqliteConnection::Open(path, error);
    if (!db) {
        return nullptr;
    }
    // Checkpoints stay with the document store's thread.
    error = db->Exec(durability == Durability::Full
                         ? "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0;"
                         : "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;");
    if (error.empty()) {
        error = db->Exec(SchemaSql);
    }
    if (!error.empty()) {
        error = "cannot set up the account table in \"" + path + "\": " + error;
        return nullptr;
    }
    std::unique_ptr<SqliteAccountStore> store(new SqliteAccountStore(std::move(db)));
    if (error = store->Load(); !error.empty()) {
        error = "cannot read the account table in \"" + path + "\": " + error;
        return nullptr;
    }
    return store;
}

// Takes no lock, since Open calls it before any other thread can reach the store. One damaged
// digest fails the whole load, and with it Open, so the store never runs with a credential missing
// from the map.
std::string SqliteAccountStore::Load() {
    std::string error;
    sqlite3_stmt* stmt = _db->Prepare(SelectSql, error);
    if (!stmt) {
        return error;
    }
    SqliteStatement select(stmt);
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        const auto digest = AccountSecret::FromHex(select.Text(2));
        if (!digest) {
            return "a stored digest is damaged";
        }
        _digests[Key(select.Text(0), static_cast<CredentialKind>(select.Int(1)))] = *digest;
    }
    // The loop ends on any code but SQLITE_ROW; only SQLITE_DONE means the whole table was read.
    return rc == SQLITE_DONE ? std::string() : _db->LastError();
}

std::optional<CredentialDigest> SqliteAccountStore::Find(std::string_view id, CredentialKind kind) {
    const std::string key = Key(id, kind);
    std::shared_lock lock(_mutex);
    auto it = _digests.find(key);
    return it == _digests.end() ? std::nullopt : std::optional<CredentialDigest>(it->second);
}

std::string SqliteAccountStore::Put(std::string_view id, CredentialKind kind,
                                    const CredentialDigest& digest) {
    std::lock_guard write(_writeMutex);
    std::string error;
    sqlite3_stmt* stmt = _db->Prepare(PutSql, error);
    if (!stmt) {
        return error;
    }
    // Lives outside the block because Bind passes text as SQLITE_STATIC, without a copy, so it
    // must outlive the statement.
    const std::string hex = AccountSecret::Hex(digest);
    {
        SqliteStatement put(stmt);
        put.Bind(1, id);
        put.Bind(2, sqlite3_int64(kind));
        put.Bind(3, hex);
        if (put.Step() != SQLITE_DONE) {
            return "cannot store an account credential: " + _db->LastError();
        }
    }
    // Taken after the disk write, so lookups are held up just for the map update.
    std::unique_lock lock(_mutex);
    _digests[Key(id, kind)] = digest;
    return {};
}

std::string SqliteAccountStore::Erase(std::string_view id) {
    std::lock_guard write(_writeMutex);
    std::string error;
    sqlite3_stmt* stmt = _db->Prepare(EraseSql, error);
    if (!stmt) {
        return error;
    }
    {
        SqliteStatement erase(stmt);
        erase.Bind(1, id);
        if (erase.Step() != SQLITE_DONE) {
            return "cannot forget an account's credentials: " + _db->LastError();
        }
    }
    std::unique_lock lock(_mutex);
    // The SQL removes every kind stored for the id, but the map's keys include the kind, so each
    // one is named here. A kind left out of this list would still be found after the erase, until
    // the next load.
    for (CredentialKind kind : {CredentialKind::AccountSecret, CredentialKind::SignInToken}) {
        _digests.erase(Key(id, kind));
    }
    return {};
}

}  // namespace EncoreServer
