// Keeps a second server off a database. The existence checks are answered from memory and the
// account secrets are cached, so two processes writing one file would answer from stale copies
// of each other's data. The server holds an exclusive flock on "<database>.lock" for as long as
// it runs; the kernel drops it when the process ends, however it ends, so a killed server never
// leaves a stale lock behind. The file itself stays (removing it would let a third process lock
// a new file while the second still holds the old one).
#pragma once

#include <memory>
#include <string>

namespace EncoreServer {

class DatabaseLock {
public:
    // The held lock, or null with `error` naming the database and, when known, the process that
    // holds it.
    static std::unique_ptr<DatabaseLock> Acquire(const std::string& databasePath,
                                                 std::string& error);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    static std::string PathFor(const std::string& databasePath) { return databasePath + ".lock"; }

private:
    explicit DatabaseLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace EncoreServer
