/*
 * Keeps account secrets in a map backed by one JSON file. Find and Store take the mutex and load
 * the file on first use; Store then writes the whole map back when an entry is new or changed. A
 * file that fails any check while loading is moved aside and the map stays empty. RestoreMissing
 * writes the map out again if the file has disappeared.
 */
#include "backend/AccountSecrets.h"

#include <nlohmann/json.hpp>
#include <span>
#include <system_error>
#include <utility>

#include "core/base/Dbg.h"
#include "platform/services/DataDirectory.h"

namespace {

constexpr const char* kAccounts = "accounts";
constexpr auto kOwnerOnly =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

void LogProblem(std::string_view operation, const std::string& text) {
    std::string line = "[AccountSecrets] :: ";
    line += operation;
    line += " :: ";
    line += text;
    Dbg::Log(line, Dbg::Red);
}

bool IsSecretByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '+' || c == '/' || c == '=';
}

}  // namespace

AccountSecrets::AccountSecrets(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path AccountSecrets::DefaultFile() {
    return Platform::DataDirectory::Root() / kFileName;
}

bool AccountSecrets::IsWellFormed(std::string_view secret) {
    // With the limit of 512, a secret of 512 bytes passes and one of 513 does not. One bad byte,
    // such as the space in "a b", refuses the whole text.
    if (secret.empty() || secret.size() > kMaxSecretLength) {
        return false;
    }
    for (char c : secret) {
        if (!IsSecretByte(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> AccountSecrets::Find(std::string_view id) {
    // Even a lookup needs the lock, because the first one may fill the map. The result is a copy,
    // so it stays valid after the lock is released.
    std::lock_guard lock(_mutex);
    LoadOnce();
    auto found = _secrets.find(id);
    if (found == _secrets.end()) {
        return std::nullopt;
    }
    return found->second;
}

Platform::FileStatus AccountSecrets::Store(const std::string& id, const std::string& secret) {
    if (!IsWellFormed(secret)) {
        LogProblem("Store", "the server's secret for account " + id +
                                " is not of a form a request can carry; not kept");
        return Platform::FileStatus::Failure("not a well-formed secret");
    }
    std::lock_guard lock(_mutex);
    LoadOnce();
    // Leaves an existing entry as it is, so the old secret can be compared: the same one returns
    // without a write, a different one replaces it and goes on to Write.
    auto [entry, added] = _secrets.try_emplace(id, secret);
    if (!added) {
        if (entry->second == secret) {
            return {};
        }
        entry->second = secret;
    }
    Platform::FileStatus written = Write();
    if (!written.ok) {
        LogProblem("Store",
                   "the secret for account " + id + " is kept for this run only: " + written.error);
    }
    return written;
}

void AccountSecrets::LoadOnce() {
    if (_loaded) {
        return;
    }
    // Set before reading, so a file that fails to load is not tried again; later calls go on with
    // the map as it stands.
    _loaded = true;
    Platform::AtomicFile::RemoveLeftovers(_file);
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        return;
    }
    std::string error;
    const auto bytes = Platform::AtomicFile::ReadAll(_file, &error);
    if (!bytes) {
        MoveAside("unreadable (" + error + ")");
        return;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an object and so ends in MoveAside below.
    const nlohmann::json document =
        nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    // The lookup is done only on an object, and the check below repeats that test before it
    // touches the iterator.
    const auto accounts = document.is_object() ? document.find(kAccounts) : document.end();
    if (!document.is_object() || accounts == document.end() || !accounts->is_object()) {
        MoveAside("not a list of account secrets");
        return;
    }
    // Filled separately and taken over only when every entry has passed, so one bad entry among
    // ten leaves _secrets empty rather than half filled.
    std::map<std::string, std::string, std::less<>> read;
    for (const auto& [id, secret] : accounts->items()) {
        if (!secret.is_string() || !IsWellFormed(secret.get_ref<const std::string&>())) {
            MoveAside("the entry of account " + id + " is not a secret");
            return;
        }
        read.emplace(id, secret.get<std::string>());
    }
    _secrets = std::move(read);
    // A copy from elsewhere may have come with wider permissions.
    const auto status = std::filesystem::status(_file, ec);
    // The mask keeps just the read, write and execute bits: 0644 is reset to 0600, while 0600
    // needs no change.
    if (!ec && (status.permissions() & std::filesystem::perms::all) != kOwnerOnly) {
        std::filesystem::permissions(_file, kOwnerOnly, ec);
    }
}

void AccountSecrets::MoveAside(const std::string& reason) {
    std::filesystem::path aside = _file;
    // Appends to the file name itself, giving "account_secrets.json.damaged"; the / operator would
    // make a path below the file instead.
    aside += kDamagedSuffix;
    std::error_code ec;
    std::filesystem::rename(_file, aside, ec);
    const std::string moved =
        ec ? "could not be moved to " + aside.string() + " (" + ec.message() + ")"
           : "moved to " + aside.string();
    LogProblem("Load",
               _file.string() + " is " + reason + "; " + moved + ", starting without secrets");
}

Platform::FileStatus AccountSecrets::RestoreMissing() {
    // Without loading first, an empty map could simply mean that the file was never looked at.
    LoadOnce();
    std::error_code ec;
    if (_secrets.empty() || std::filesystem::exists(_file, ec)) {
        return {};
    }
    return Write();
}

// Takes no lock of its own: Store calls it while holding _mutex, which is not recursive, so
// locking here would deadlock.
Platform::FileStatus AccountSecrets::Write() {
    nlohmann::json accounts = nlohmann::json::object();
    for (const auto& [id, secret] : _secrets) {
        accounts[id] = secret;
    }
    // The outer braces hold one pair whose first element is a string, which the library turns into
    // an object with the single key "accounts".
    const nlohmann::json document = {{kAccounts, std::move(accounts)}};
    // An id is any text the game chose; bytes that are not UTF-8 must not fail the write.
    const std::string text =
        document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    return Platform::AtomicFile::Replace(
        _file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        kOwnerOnly);
}
