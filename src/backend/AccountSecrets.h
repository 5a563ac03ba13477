// The secrets the backend issued to this device's accounts: account id -> secret, the credential
// every user-document request for that account must carry. Kept in one file,
// "account_secrets.json" in the data directory, {"accounts": {"<id>": "<secret>", ...}}, readable
// and writable by its owner only (0600) and replaced atomically on every change; read at first
// use. A file that cannot be read or is not of that form is logged, moved aside to
// "<file>.damaged" (so that the next write cannot destroy what it held) and treated as empty.
//
// No secret is ever written to the log: lines name the account and the file only.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/AtomicFile.h"

class AccountSecrets {
public:
    static constexpr const char* kFileName = "account_secrets.json";
    // Suffix of a damaged file moved aside.
    static constexpr const char* kDamagedSuffix = ".damaged";

    // The secrets kept in `file`; nothing is read before the first use.
    explicit AccountSecrets(std::filesystem::path file);

    // The file in the data directory (Platform::DataDirectory::Root()).
    static std::filesystem::path DefaultFile();

    // The secret of account `id`, or none.
    std::optional<std::string> Find(std::string_view id);

    // Keeps `secret` for account `id` and writes the file. A secret that is empty, longer than
    // kMaxSecretLength or holds a byte outside A-Z a-z 0-9 - . _ ~ + / = (what a bearer value may
    // hold) is refused. A failed write is logged; the secret is then kept in memory for this run
    // and written with the next change.
    Platform::FileStatus Store(const std::string& id, const std::string& secret);

    // Writes the file again when it is gone (the data directory was removed while the game ran)
    // and secrets are known; an existing file is left as it is.
    Platform::FileStatus RestoreMissing();

    static bool IsWellFormed(std::string_view secret);
    static constexpr std::size_t kMaxSecretLength = 512;

    const std::filesystem::path& File() const { return _file; }

private:
    void LoadOnce();
    void MoveAside(const std::string& reason);
    Platform::FileStatus Write();

    std::filesystem::path _file;
    std::mutex _mutex;
    bool _loaded = false;
    std::map<std::string, std::string, std::less<>> _secrets;
};
