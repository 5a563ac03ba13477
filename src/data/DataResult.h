// Outcome of an operation on player data that can fail on outside input (a value that does not
// convert, a document that does not parse): success, or a readable text naming what was wrong.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class [[nodiscard]] DataResult {
public:
    static DataResult Success() { return DataResult(); }
    static DataResult Failure(std::string error) { return DataResult(std::move(error)); }

    bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Error() const { return _error; }

    // The same failure with `where` put in front ("where: error"), for errors found deep inside a
    // document. Success stays success.
    DataResult Within(std::string_view where) const {
        if (Ok()) {
            return *this;
        }
        std::string text(where);
        text += ": ";
        text += _error;
        return Failure(std::move(text));
    }

private:
    DataResult() = default;
    explicit DataResult(std::string error) : _error(std::move(error)), _failed(true) {}

    std::string _error;
    bool _failed = false;
};
