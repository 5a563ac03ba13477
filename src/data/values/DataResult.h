// Outcome of an operation on player data that can fail on outside input (a value that does not
// convert, a document that does not parse): success, or a readable text naming what was wrong.
// Success is a null pointer, so the document reader can return one per value at no cost.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

class [[nodiscard]] DataResult {
public:
    static DataResult Success() { return DataResult(); }
    static DataResult Failure(std::string error) {
        return DataResult(std::make_unique<std::string>(std::move(error)));
    }

    DataResult(const DataResult& other)
        : _error(other._error ? std::make_unique<std::string>(*other._error) : nullptr) {}
    DataResult& operator=(const DataResult& other) {
        if (this != &other) {
            _error = other._error ? std::make_unique<std::string>(*other._error) : nullptr;
        }
        return *this;
    }
    DataResult(DataResult&&) noexcept = default;
    DataResult& operator=(DataResult&&) noexcept = default;

    bool Ok() const { return _error == nullptr; }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Error() const {
        static const std::string none;
        return _error ? *_error : none;
    }

    // The same failure with `where` put in front ("where: error"), for errors found deep inside a
    // document. Success stays success.
    DataResult Within(std::string_view where) && {
        if (_error) {
            _error->insert(0, ": ");
            _error->insert(0, where);
        }
        return std::move(*this);
    }

private:
    DataResult() = default;
    explicit DataResult(std::unique_ptr<std::string> error) : _error(std::move(error)) {}

    std::unique_ptr<std::string> _error;
};
