#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Opens a fresh temporary file beside the target, with permissions `mode` less the umask; O_EXCL
// so a leftover of a crashed run or a concurrent writer is never reused. Returns the descriptor
// (or -1 with errno set).
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath,
                    mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const std::string prefix = AtomicFile::TemporaryPrefix(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = prefix + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL); the new content
// is already in place then, so that is not a failure of the replacement.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

// Whether the temporary file name `rest` (what follows the prefix: "<pid>.<n>") belongs to a
// process that may still be writing it.
bool WriterMayBeAlive(const std::string& rest) {
    char* end = nullptr;
    long pid = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || *end != '.' || pid <= 0) {
        return true;  // not one of ours: leave it alone
    }
    if (pid == ::getpid()) {
        return true;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Renames `from` to `to` unless `to` exists. Returns 0 or the errno (EEXIST when taken).
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the flag: the check and the rename are not one step there.
    std::error_code ec;
    if (std::filesystem::exists(to, ec) || ec) {
        return ec ? ec.value() : EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int AtomicFile::WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& file,
                                                           const std::string& suffix,
                                                           std::string* error) {
    int code = EEXIST;
    for (int n = 1; n <= 1000 && code == EEXIST; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? suffix : suffix + "." + std::to_string(n);
        code = RenameWithoutReplacing(file, aside);
        if (code == 0) {
            return aside;
        }
    }
    if (error != nullptr) {
        *error = Describe("cannot move aside", file, code);
    }
    return std::nullopt;
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    std::filesystem::directory_iterator entries(target.parent_path(), ec);
    if (ec) {
        return 0;
    }
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string name = entry.path().string();
        if (name.rfind(prefix, 0) != 0 || WriterMayBeAlive(name.substr(prefix.size()))) {
            continue;
        }
        removed += std::filesystem::remove(entry.path(), ec) ? 1 : 0;
    }
    return removed;
}

std::string AtomicFile::TemporaryPrefix(const std::filesystem::path& target) {
    return target.string() + ".tmp.";
}

FileStatus AtomicFile::Replace(const std::filesystem::path& target,
                               std::span<const std::uint8_t> bytes,
                               std::optional<std::filesystem::perms> mode) {
    const mode_t permissions = mode ? static_cast<mode_t>(*mode) & 07777 : 0644;
    std::filesystem::path tempPath;
    int fd = CreateTemporary(target, tempPath, permissions);
    if (fd < 0) {
        return FileStatus::Failure(Describe("cannot create a temporary file for", target, errno));
    }
    int error = 0;
    std::string failed = "cannot set the permissions of";
    // The umask may only have taken bits away; a requested mode is made exact before any byte
    // is written.
    if (mode && ::fchmod(fd, permissions) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = AtomicFile::WriteAll(fd, bytes);
        failed = "cannot write";
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
        failed = "cannot flush";
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        failed = "cannot close";
    }
    if (error == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        error = errno;
        failed = "cannot rename over";
    }
    if (error != 0) {
        ::unlink(tempPath.c_str());
        return FileStatus::Failure(Describe(failed, target, error));
    }
    SyncFolder(target.parent_path());
    return {};
}

std::optional<std::vector<std::uint8_t>> AtomicFile::ReadAll(const std::filesystem::path& file,
                                                             std::string* error) {
    auto fail = [&](const char* what, int code) -> std::optional<std::vector<std::uint8_t>> {
        if (error != nullptr) {
            *error = Describe(what, file, code);
        }
        return std::nullopt;
    };
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail("cannot open", errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int code = errno;
        ::close(fd);
        return fail("cannot read", code);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("cannot read", EISDIR);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int code = errno;
            ::close(fd);
            return fail("cannot read", code);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

}  // namespace Platform
