// The key-value preference store: a handful of device-level settings and flags kept in one small
// file in the data directory. Keys map to an integer, a float or a string; reading an absent key
// (or a key of another kind) gives the caller's default. Changes live in memory until Save(),
// which replaces the file atomically; the app saves when it pauses or quits, and writers that
// change several keys at once save right after.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/AtomicFile.h"

namespace Platform {

class Preferences {
public:
    // The store kept in `file`, loaded now. A missing file is an empty store; an unreadable one is
    // logged, moved aside to "<file>.unreadable" (".unreadable.2", ... when taken; so that a later
    // save cannot destroy it) and treated as empty.
    explicit Preferences(std::filesystem::path file);

    // The game's store, "preferences.json" in the data directory, loaded on first use.
    static Preferences& Shared();
    // Forgets the shared store without saving; the next Shared() loads it again from the current
    // data directory (tests, or after the data directory changed).
    static void ResetShared();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file if anything changed since the last load or save, or if the file
    // has gone (with the data directory, say) while the store holds values; the folder is made
    // again when missing. On failure the changes stay pending and the next Save tries again.
    FileStatus Save();

    const std::filesystem::path& File() const { return _file; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    bool NeedsWrite() const;
    void Set(std::string_view key, Value value);
    template <typename T>
    const T* Find(std::string_view key) const;

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;

    static std::unique_ptr<Preferences>& SharedSlot();
};

}  // namespace Platform
