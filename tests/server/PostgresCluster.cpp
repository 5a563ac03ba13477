/*
 * Runs one throwaway PostgreSQL server for the whole test program and gives out connection URLs
 * for its databases. The first call of Shared builds it under a lock: initdb fills a data folder,
 * then the server starts as a child process and its log is read until it takes connections. From
 * then on a thread drains the log, so the server cannot block on a full pipe. PostgreSQL refuses
 * to run as root, so under root both programs run as nobody. StopShared, or else the end of the
 * program, shuts the server down and collects it.
 */
#include "PostgresCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace ServerTests {

namespace {

// The static is made on first use, so the order in which other statics are set up does not matter.
// Its destructor at program exit stops a cluster that is still running.
std::unique_ptr<PostgresCluster>& SharedSlot() {
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

// The newest installed server's programs (Debian keeps each major version apart).
std::string ServerBinaries() {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // clearer message below is thrown.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        if (std::filesystem::exists(entry.path() / "bin" / "postgres")) {
            found.push_back(entry.path() / "bin");
        }
    }
    if (found.empty()) {
        throw std::runtime_error(
            "no PostgreSQL server under /usr/lib/postgresql: ./run setup installs it");
    }
    // Compares versions as numbers: 9 sorts before 10, while as text "10" would come first. The
    // paths end in "bin", so the version is the parent's name.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.parent_path().filename()) < std::stoi(b.parent_path().filename());
    });
    return found.back().string();
}

// Binding to port 0 makes the system pick a free port, which getsockname then reports. The socket
// is closed again so that the server can bind the port itself.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// Null means that the tests do not run as root and the current user can be kept.
const passwd* Unprivileged() {
    return geteuid() == 0 ? getpwnam("nobody") : nullptr;
}

// In a forked child: becomes the unprivileged user (when root), dies with the test program, and
// runs `args`. Never returns.
[[noreturn]] void Exec(const std::vector<std::string>& args, int out, const std::string& cwd) {
    if (const passwd* user = Unprivileged()) {
        // The order is fixed: once setuid has given up root, the process may no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) {
            _exit(126);
        }
    }
    prctl(PR_SET_PDEATHSIG, SIGQUIT);  // after setuid, which clears it
    if (chdir(cwd.c_str()) != 0) {
        _exit(126);
    }
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    // execv wants a null-terminated array of plain pointers. They point into args, which stays
    // alive until the new program replaces this one.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Returns only when every write end of the pipe is closed or a read fails, so callers must close
// their own copy first.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(got));
    }
    return text;
}

}  // namespace

// The lock lets one thread build the cluster while others wait for it. If building throws, the
// slot stays empty and the next call tries again.
PostgresCluster& PostgresCluster::Shared() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!SharedSlot()) {
        SharedSlot().reset(new PostgresCluster());
    }
    return *SharedSlot();
}

// References obtained from Shared are invalid after this, so call it when no test uses the cluster
// any more. A later Shared starts a new one.
void PostgresCluster::StopShared() {
    SharedSlot().reset();
}

PostgresCluster::PostgresCluster() {
    // The folder must change hands before initdb runs, since initdb creates the data folder inside
    // it as the unprivileged user.
    if (const passwd* user = Unprivileged()) {
        if (chown(_folder.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
            throw std::runtime_error("cannot hand " + _folder.path().string() + " to nobody");
        }
    }
    const std::string bin = ServerBinaries();
    Initialise(bin);
    Launch(bin);
}

PostgresCluster::~PostgresCluster() {
    if (_pid > 0) {
        kill(_pid, SIGINT);  // fast shutdown: ends the sessions, no waiting for clients
        int status = 0;
        waitpid(_pid, &status, 0);
    }
    if (_drain.joinable()) {
        _drain.join();  // the log ends when the server does
    }
    // Closed only after the join, because the draining thread reads from this descriptor until the
    // server ends.
    if (_log >= 0) {
        close(_log);
    }
}

void PostgresCluster::Initialise(const std::string& bin) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const std::string data = (_folder.path() / "data").string();
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        Exec({bin + "/initdb", "-D", data, "-U", "encore", "-A", "trust", "-E", "UTF8",
              "--locale=C", "--no-sync"},
             out[1], _folder.path().string());
    }
    close(out[1]);
    // Read before waiting: a child that fills the pipe blocks until someone reads, and waitpid
    // would then never return.
    const std::string output = ReadAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("initdb failed:\n" + output);
    }
}

void PostgresCluster::Launch(const std::string& bin) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    _port = FreePort();
    const std::string data = (_folder.path() / "data").string();
    _pid = fork();
    if (_pid == 0) {
        close(out[0]);
        // The server listens on loopback only, without a Unix socket. With fsync and
        // full_page_writes off a system crash could ruin the data, which is acceptable only
        // because the folder is temporary.
        Exec({bin + "/postgres", "-D", data, "-p", std::to_string(_port), "-c",
              "listen_addresses=127.0.0.1", "-c", "unix_socket_directories=", "-c", "fsync=off",
              "-c", "full_page_writes=off", "-c", "max_connections=400"},
             out[1], _folder.path().string());
    }
    // With the parent's copy closed, the loop below sees the end of the pipe if the server dies
    // during startup, and the error carries what it wrote.
    close(out[1]);
    _log = out[0];
    // The server says when it takes connections; what it writes before is kept for an error.
    std::string seen;
    char c;
    while (read(_log, &c, 1) == 1) {
        seen += c;
        // Reading byte by byte makes the text end exactly at this line when it arrives. The match
        // relies on English messages, which the C locale given to initdb provides.
        if (seen.ends_with("ready to accept connections\n")) {
            // The descriptor is copied into the thread, which discards the log until the server
            // closes its end.
            _drain = std::thread([fd = _log] { ReadAll(fd); });
            return;
        }
    }
    throw std::runtime_error("PostgreSQL did not start:\n" + seen);
}

std::string PostgresCluster::Url(const std::string& name) const {
    return "postgresql://encore@127.0.0.1:" + std::to_string(_port) + "/" + name;
}

// Runs one statement on a connection of its own to the "postgres" database. Returns an empty
// string on success, otherwise the error text.
std::string PostgresCluster::Admin(const std::string& sql) const {
    PGconn* db = PQconnectdb(Url("postgres").c_str());
    std::string error;
    if (PQstatus(db) != CONNECTION_OK) {
        error = PQerrorMessage(db);
    } else {
        PGresult* result = PQexec(db, sql.c_str());
        // Statements without rows end in COMMAND_OK and queries in TUPLES_OK; both are successes.
        if (PQresultStatus(result) != PGRES_COMMAND_OK &&
            PQresultStatus(result) != PGRES_TUPLES_OK) {
            error = PQresultErrorMessage(result);
        }
        // The error text belongs to the result, so it is copied into the string before the result
        // is freed.
        PQclear(result);
    }
    // Needed after a failed connect as well, since libpq returns a connection object in that case
    // too.
    PQfinish(db);
    return error;
}

}  // namespace ServerTests
