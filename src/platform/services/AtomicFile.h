// Whole-file reads and crash-safe replacement. A replacement is written to a temporary file in the
// target's folder, flushed to disk, renamed over the target and the folder flushed, so that after a
// crash or power loss the target holds either its old content or the new one, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Platform {

struct FileStatus {
    bool ok = true;
    std::string error;  // what failed and why, when !ok

    static FileStatus Failure(std::string text) { return {false, std::move(text)}; }
};

class AtomicFile {
public:
    // Replaces (or creates) `target` with exactly `bytes`. On failure the target is untouched and
    // no temporary file is left behind. The target's folder must exist. With `mode` the file has
    // exactly those permissions from its creation on (0600 for a file only its owner may read);
    // without, it is created 0644 less the umask.
    static FileStatus Replace(const std::filesystem::path& target,
                              std::span<const std::uint8_t> bytes,
                              std::optional<std::filesystem::perms> mode = std::nullopt);

    // The whole content of `file`, or none with the reason in `error` (when given).
    static std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& file,
                                                            std::string* error = nullptr);

    // Renames `file` to "<file><suffix>", or to "<file><suffix>.2", ".3", ... when that name is
    // taken, so that nothing is written over. Returns the new path, or none with the reason in
    // `error` (when given); the file is then where it was.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          const std::string& suffix,
                                                          std::string* error = nullptr);

    // Writes all of `bytes` to `fd`, retrying short writes and interruptions. Returns 0 or the
    // errno of the failure.
    static int WriteAll(int fd, std::span<const std::uint8_t> bytes);

    // Prefix of the temporary files Replace creates beside `target` (for cleanup and tests).
    static std::string TemporaryPrefix(const std::filesystem::path& target);

    // Removes the temporary files a crashed process left beside `target` (those whose writer is
    // no longer running); returns how many. Call once before using the file.
    static int RemoveLeftovers(const std::filesystem::path& target);
};

}  // namespace Platform
