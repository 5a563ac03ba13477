// Starting the in-process backend.
#include "frontend/EmbeddedServer.h"

#include <sqlite3.h>

#include <charconv>
#include <fstream>
#include <span>
#include <string_view>
#include <system_error>

#include "core/base/Dbg.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/services/AtomicFile.h"
#include "server/Server.h"

namespace Frontend {

namespace {

// The port kept by an earlier start; 0 when there is none or the file is not a port number.
int RememberedPort(const std::filesystem::path& file) {
    const auto bytes = Platform::AtomicFile::ReadAll(file);
    if (!bytes) {
        return 0;
    }
    const char* first = reinterpret_cast<const char*>(bytes->data());
    const char* last = first + bytes->size();
    int port = 0;
    const auto [rest, ec] = std::from_chars(first, last, port);
    const bool whole = rest == last || (rest + 1 == last && *rest == '\n');
    return ec == std::errc() && whole && port > 0 && port <= 65535 ? port : 0;
}

void RememberPort(const std::filesystem::path& file, int port) {
    const std::string text = std::to_string(port) + "\n";
    const Platform::FileStatus written = Platform::AtomicFile::Replace(
        file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written.ok) {
        // Only costs downloading the bundles again at the next start.
        Dbg::Log("Encore: cannot keep the server's port: " + written.error, Dbg::Red);
    }
}

// The first line of `PRAGMA quick_check` on `db`: "ok" for a sound database.
std::string QuickCheck(sqlite3* db, int& code) {
    std::string first;
    auto keepFirst = [](void* out, int, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        if (text.empty() && values[0] != nullptr) {
            text = values[0];
        }
        return 0;
    };
    code = sqlite3_exec(db, "PRAGMA quick_check", keepFirst, &first, nullptr);
    return code == SQLITE_OK ? first : sqlite3_errmsg(db);
}

// Whether `file` starts as every SQLite database does. Read before SQLite opens it, which would
// make the shared-memory file of a journal lying beside it.
bool HasDatabaseHeader(const std::filesystem::path& file) {
    static constexpr std::string_view kHeader("SQLite format 3\0", 16);
    std::ifstream in(file, std::ios::binary);
    std::string start(kHeader.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    return in.gcount() == static_cast<std::streamsize>(kHeader.size()) && start == kHeader;
}

// Why `file` cannot be read as a database, found read-only; empty when it can, when there is no
// file yet (or an empty one: a new database) or when it fails for another reason than damage (the
// server reports those itself).
std::string DatabaseDamage(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) == 0 || ec) {
        return "";
    }
    if (!HasDatabaseHeader(file)) {
        return "file is not a database";
    }
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string result = code == SQLITE_OK ? QuickCheck(db, code) : sqlite3_errmsg(db);
    sqlite3_close(db);
    const bool damaged =
        code == SQLITE_NOTADB || code == SQLITE_CORRUPT || (code == SQLITE_OK && result != "ok");
    return damaged ? result : "";
}

std::string Quoted(const std::filesystem::path& path) {
    std::string text = "'";
    for (char c : path.string()) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

// "<file>.damaged", or ".damaged.2", ... when that is taken.
std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) {
            return aside;
        }
    }
}

// The command that moves the database aside, with its journal files when there are any (under
// names SQLite finds them by, should anyone open the moved copy).
std::string MoveAsideCommand(const std::filesystem::path& file) {
    const std::filesystem::path aside = FreeAsideName(file);
    std::string command = "mv " + Quoted(file) + " " + Quoted(aside);
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path from = file;
        from += journal;
        std::filesystem::path to = aside;
        to += journal;
        if (std::error_code ec; std::filesystem::exists(from, ec)) {
            command += " && mv " + Quoted(from) + " " + Quoted(to);
        }
    }
    return command;
}

std::string DamagedDatabaseMessage(const std::filesystem::path& file, const std::string& why) {
    return "the built-in server's database " + file.string() + " is damaged (" + why +
           "). It has been left as it is. To set it aside and start with a new, empty database "
           "(without the progress kept in this one), run\n  " +
           MoveAsideCommand(file) + "\nand start the game again.";
}

}  // namespace

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

std::string EmbeddedServer::DefaultContentFolder() {
#ifdef ENCORE_DEFAULT_CONTENT_DIR
    return ENCORE_DEFAULT_CONTENT_DIR;
#else
    return "";
#endif
}

std::string EmbeddedServer::ContentFolderProblem(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return "no content folder '" + folder.string() + "' for the built-in server";
    }
    if (std::filesystem::is_regular_file(folder / Content::kMainManifestBundle, ec)) {
        return "";
    }
    if (std::filesystem::is_directory(folder / "bundles", ec)) {
        return "'" + folder.string() +
               "' is authored content, not packed: pack it first with `encore-pack '" +
               folder.string() + "' OUT` and start with --content OUT";
    }
    return "'" + folder.string() + "' holds no packed content (no main manifest '" +
           std::string(Content::kMainManifestBundle) + "'; encore-pack writes it)";
}

std::string EmbeddedServer::Start(const std::filesystem::path& dataDirectory,
                                  const std::string& contentFolder, bool logErrors,
                                  const std::string& signInKey) {
    EncoreServer::ServerOptions options;
    options.address = "127.0.0.1";
    const std::filesystem::path database = dataDirectory / kDatabaseName;
    // Checked before the server opens it: its set-up writes to the file.
    if (const std::string damage = DatabaseDamage(database); !damage.empty()) {
        return DamagedDatabaseMessage(database, damage);
    }
    options.databasePath = database.string();
    options.auth = EncoreServer::AuthMode::On;
    options.signInKey = signInKey;
    options.contentFolder = contentFolder;
    // Its log goes to stderr, which is the player's terminal: quiet unless asked.
    options.logLevel = logErrors ? EncoreServer::LogLevel::Error : EncoreServer::LogLevel::None;
    // The default pool: every kept-alive connection holds a worker, and an episode download opens
    // about ten at once.
    const std::filesystem::path portFile = dataDirectory / kPortFileName;
    const int remembered = RememberedPort(portFile);
    if (remembered != 0 && StartOn(options, remembered).empty()) {
        return "";
    }
    if (std::string error = StartOn(options, 0); !error.empty()) {
        return "the built-in server did not start: " + error;
    }
    RememberPort(portFile, _server->Port());
    return "";
}

std::string EmbeddedServer::StartOn(EncoreServer::ServerOptions options, int port) {
    options.port = port;
    _server = std::make_unique<EncoreServer::Server>(options);
    const EncoreServer::Server::Started started = _server->Start();
    if (!started.Ok()) {
        _server.reset();
    }
    return started.error;
}

void EmbeddedServer::Stop() {
    if (_server != nullptr) {
        _server->Stop();
    }
}

std::string EmbeddedServer::BaseUrl() const {
    return _server != nullptr ? _server->BaseUrl() : "";
}

}  // namespace Frontend
