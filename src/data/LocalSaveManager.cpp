#include "data/LocalSaveManager.h"

#include <filesystem>
#include <system_error>

#include "core/base/Dbg.h"
#include "platform/services/DataDirectory.h"

namespace {

constexpr const char* kSource = "[LocalSaveManager] :: ";

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

LocalSaveManager::LocalSaveManager() {
    filePathsDict[SaveFileType::Requests] =
        Platform::DataDirectory::PersistentDataPath() + requestsPath;
    for (const auto& [type, path] : filePathsDict) {
        Platform::AtomicFile::RemoveLeftovers(path);
    }
}

const std::string& LocalSaveManager::PathOf(SaveFileType fileType) const {
    return filePathsDict.at(fileType);
}

Platform::FileStatus LocalSaveManager::SaveBytes(SaveFileType fileType,
                                                 const std::vector<std::uint8_t>& bytes) {
    const std::string& path = PathOf(fileType);
    if (Exists(path)) {
        Dbg::Log(std::string(kSource) +
                 "SaveFile :: File already exists, writing over it. Destination is " + path);
    } else {
        Dbg::Log(std::string(kSource) + "SaveFile :: Creating new file at " + path);
    }
    std::error_code ec;  // the folder may have been removed since start-up
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    Platform::FileStatus status = Platform::AtomicFile::Replace(path, bytes);
    if (!status.ok) {
        Dbg::Log(std::string(kSource) + "SaveFile :: " + status.error, Dbg::Red);
    }
    return status;
}

std::optional<std::vector<std::uint8_t>> LocalSaveManager::LoadBytes(SaveFileType fileType) {
    const std::string& path = PathOf(fileType);
    if (!Exists(path)) {
        Dbg::Log(std::string(kSource) + "LoadFile :: File does not exist!");
        return std::nullopt;
    }
    Dbg::Log(std::string(kSource) + "LoadFile :: File is existing. Open to read");
    std::string error;
    auto bytes = Platform::AtomicFile::ReadAll(path, &error);
    if (!bytes) {
        Dbg::Log(std::string(kSource) + "LoadFile :: " + error, Dbg::Red);
    }
    return bytes;
}

void LocalSaveManager::LogUndecodable(SaveFileType fileType, const std::string& error) const {
    Dbg::Log(std::string(kSource) + "LoadFile :: Cannot decode " + PathOf(fileType) + ": " + error,
             Dbg::Red);
}

Platform::FileStatus LocalSaveManager::DeleteFile(SaveFileType fileType) {
    const std::string& path = PathOf(fileType);
    if (!Exists(path)) {
        Dbg::Log(std::string(kSource) + "DeleteFile :: File does not exists!");
        return {};
    }
    Dbg::Log(std::string(kSource) + "DeleteFile :: File existed... aaaand it's gone");
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec) {
        std::string error = "cannot delete " + path + ": " + ec.message();
        Dbg::Log(std::string(kSource) + "DeleteFile :: " + error, Dbg::Red);
        return Platform::FileStatus::Failure(error);
    }
    return {};
}
