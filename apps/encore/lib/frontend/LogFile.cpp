// The log file writer. Lines may come from the HTTP worker as well as the main thread.
#include "frontend/LogFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/services/LogSink.h"

namespace Frontend {

struct LogFile::Shared {
    std::mutex mutex;
    std::filesystem::path path;
    std::FILE* file = nullptr;
    bool alsoStderr = false;

    bool Open() {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        file = std::fopen(path.c_str(), "a");
        return file != nullptr;
    }

    // The open file has no name any more (removed, or its folder with it): lines written to it
    // would be lost, so a new one is made where it was.
    void ReopenIfRemoved() {
        struct stat info {};
        if (file == nullptr || ::fstat(::fileno(file), &info) != 0 || info.st_nlink > 0) {
            return;
        }
        std::fclose(file);
        Open();
    }

    void Write(std::string_view line) {
        std::lock_guard lock(mutex);
        ReopenIfRemoved();
        if (file != nullptr) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fputc('\n', file);
            std::fflush(file);
        }
        if (alsoStderr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    }
};

LogFile::LogFile(const std::filesystem::path& dataDirectory, bool alsoStderr)
    : _shared(std::make_shared<Shared>()) {
    _shared->path = dataDirectory / kFileName;
    // Without a file the lines must go somewhere: stderr.
    _shared->alsoStderr = !_shared->Open() || alsoStderr;
    if (_shared->file == nullptr) {
        _error = "cannot write " + _shared->path.string();
    }
    Platform::LogSink::SetWriter(
        [shared = _shared](std::string_view line) { shared->Write(line); });
}

LogFile::~LogFile() {
    Platform::LogSink::SetWriter({});
    std::lock_guard lock(_shared->mutex);
    if (_shared->file != nullptr) {
        std::fclose(_shared->file);
        _shared->file = nullptr;
    }
}

}  // namespace Frontend
