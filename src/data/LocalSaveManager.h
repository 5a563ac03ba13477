// The local file store: writes one whole object graph (in MS-NRBF) to a fixed file of the
// persistent data directory and reads it back. Its user is the request queue, which keeps its
// unsent requests in "/requests.dat" between runs. A save replaces the file atomically, so a crash
// mid-write leaves the old file or the new one; a file that cannot be decoded (cut short, written
// by another build) loads as none with the reason logged.
//
// A plain object: the engine component that the rest of the game reaches holds one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/nrbf/Codec.h"
#include "platform/services/AtomicFile.h"

enum class SaveFileType : int {
    Requests = 0,
};

class LocalSaveManager {
public:
    // Fills filePathsDict from the persistent data directory as it is now, and removes temporary
    // files that a crash in the middle of a save left beside them.
    LocalSaveManager();

    std::string requestsPath = "/requests.dat";
    std::map<SaveFileType, std::string> filePathsDict;

    // Replaces the file of `fileType` with `data` alone. Disk errors (no space, no permission) come
    // back as a failed status, logged, and leave the previous file as it was.
    template <typename T>
    Platform::FileStatus SaveToFile(SaveFileType fileType, const T& data) {
        return SaveBytes(fileType, Nrbf::Codec<T>::Encode(data));
    }

    // The object stored for `fileType`, or none when there is no file or it cannot be read or
    // decoded (logged with the reason).
    template <typename T>
    std::optional<T> LoadFromFile(SaveFileType fileType) {
        std::optional<std::vector<std::uint8_t>> bytes = LoadBytes(fileType);
        if (!bytes) {
            return std::nullopt;
        }
        std::string error;
        std::optional<T> data = Nrbf::Codec<T>::Decode(*bytes, error);
        if (!data) {
            LogUndecodable(fileType, error);
        }
        return data;
    }

    // Deletes the file of `fileType`; a missing file is only logged. Fails only on a disk error.
    Platform::FileStatus DeleteFile(SaveFileType fileType);

    // The full path of the file of `fileType`.
    const std::string& PathOf(SaveFileType fileType) const;

private:
    Platform::FileStatus SaveBytes(SaveFileType fileType, const std::vector<std::uint8_t>& bytes);
    std::optional<std::vector<std::uint8_t>> LoadBytes(SaveFileType fileType);
    void LogUndecodable(SaveFileType fileType, const std::string& error) const;
};
