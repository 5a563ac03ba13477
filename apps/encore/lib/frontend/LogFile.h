// Points the log sink at "encore.log" in the data directory, and at stderr too when asked, for as
// long as the object lives; the default sink comes back afterwards. A file removed while the game
// runs (with the data directory, say) is made again at the next line.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Frontend {

class LogFile {
public:
    static constexpr const char* kFileName = "encore.log";

    LogFile(const std::filesystem::path& dataDirectory, bool alsoStderr);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Empty when the file is open, else why it could not be (lines then go to stderr only).
    const std::string& error() const { return _error; }

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    std::string _error;
};

}  // namespace Frontend
