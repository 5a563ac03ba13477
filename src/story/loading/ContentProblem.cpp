// How problems read, and how a file's problems are collected.
#include "story/loading/ContentProblem.h"

namespace Dialogue {

// Formats a problem as one line of text and appends errors and warnings to the log in the order
// they are reported.
std::string ContentProblem::ToString() const {
    std::string text = file;
    text += IsError() ? ": error: " : ": warning: ";
    if (!nodeId.empty()) {
        text += "node \"" + nodeId + "\": ";
    }
    text += message;
    return text;
}

void ProblemLog::Error(std::string_view nodeId, std::string message) {
    _problems.push_back(
        {ContentProblem::Severity::Error, _file, std::string(nodeId), std::move(message)});
    // Counted apart from the list, so HasErrors still answers true after TakeProblems has moved
    // the list away.
    ++_errorCount;
}

void ProblemLog::Warning(std::string_view nodeId, std::string message) {
    _problems.push_back(
        {ContentProblem::Severity::Warning, _file, std::string(nodeId), std::move(message)});
}

}  // namespace Dialogue
