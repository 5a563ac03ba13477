// The log file writer. Lines may come from the HTTP worker as well as the main thread.
#include "frontend/LogFile.h"

#include <cstdio>
#include <mutex>

#include "platform/services/LogSink.h"

namespace Frontend {

struct LogFile::Shared {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool alsoStderr = false;
};

LogFile::LogFile(const std::filesystem::path& dataDirectory, bool alsoStderr)
    : _shared(std::make_shared<Shared>()) {
    std::error_code ignored;
    std::filesystem::create_directories(dataDirectory, ignored);
    const std::filesystem::path path = dataDirectory / kFileName;
    _shared->file = std::fopen(path.c_str(), "a");
    // Without a file the lines must go somewhere: stderr.
    _shared->alsoStderr = alsoStderr || _shared->file == nullptr;
    if (_shared->file == nullptr) {
        _error = "cannot write " + path.string();
    }
    Platform::LogSink::SetWriter([shared = _shared](std::string_view line) {
        std::lock_guard lock(shared->mutex);
        if (shared->file != nullptr) {
            std::fwrite(line.data(), 1, line.size(), shared->file);
            std::fputc('\n', shared->file);
            std::fflush(shared->file);
        }
        if (shared->alsoStderr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    });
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
