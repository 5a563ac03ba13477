#include "server/DatabaseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace EncoreServer {

namespace {

// The process id the holder wrote, or empty.
std::string Holder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    std::string holder = got > 0 ? std::string(text, size_t(got)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) {
        holder.pop_back();
    }
    return holder.find_first_not_of("0123456789") == std::string::npos ? holder : std::string();
}

}  // namespace

std::unique_ptr<DatabaseLock> DatabaseLock::Acquire(const std::string& databasePath,
                                                    std::string& error) {
    const std::string path = PathFor(databasePath);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open lock file \"" + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        const std::string holder = Holder(fd);
        close(fd);
        if (cause == EWOULDBLOCK) {
            error = "database \"" + databasePath + "\" is in use by another encore-server" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; lock file \"" + path + "\"";
        } else {
            error = "cannot lock \"" + path + "\": " + std::strerror(cause);
        }
        return nullptr;
    }
    // For the message of the next server that tries; the lock, not the text, is what counts, so
    // a failed write only costs that message its process id.
    const std::string pid = std::to_string(getpid()) + "\n";
    [[maybe_unused]] const bool noted =
        ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
    return std::unique_ptr<DatabaseLock>(new DatabaseLock(fd));
}

DatabaseLock::~DatabaseLock() {
    close(_fd);  // releases the lock
}

}  // namespace EncoreServer
