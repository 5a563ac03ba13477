// A problem found in an authored content file, and the log that collects them while a file is
// read. Errors stop a file from loading; warnings describe content that loads but is likely
// wrong. Every problem names its file and, where it has one, the node.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Dialogue {

struct ContentProblem {
    enum class Severity { Error = 0, Warning = 1 };

    Severity severity = Severity::Error;
    std::string file;
    std::string nodeId;  // empty when the problem is not about one node
    std::string message;

    bool IsError() const { return severity == Severity::Error; }
    // "FILE: error: node "ID": MESSAGE" (the node part only when there is a node).
    std::string ToString() const;
};

// An authored asset read from a file: the asset when it loaded without errors, and every problem.
template <typename T>
struct AssetLoadResult {
    std::optional<T> asset;
    std::vector<ContentProblem> problems;
};

class ProblemLog {
public:
    explicit ProblemLog(std::string file) : _file(std::move(file)) {}

    void Error(std::string_view nodeId, std::string message);
    void Warning(std::string_view nodeId, std::string message);

    const std::string& File() const { return _file; }
    bool HasErrors() const { return _errorCount > 0; }
    const std::vector<ContentProblem>& Problems() const { return _problems; }
    std::vector<ContentProblem> TakeProblems() { return std::move(_problems); }

private:
    std::string _file;
    std::vector<ContentProblem> _problems;
    int _errorCount = 0;
};

}  // namespace Dialogue
