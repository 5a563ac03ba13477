// The anonymous installation id, which is also the guest's account id on the backend. Losing it
// loses the way to the guest's progress, so it is kept twice in the data directory: in the
// analytics session record ("analytics_session.json", beside the session count) and alone in
// "installation_id.json", both as {"installation_id": "..."} and each replaced atomically.
//
// Reading takes the first sound copy and writes it back over a missing or damaged one. A copy that
// exists but does not read as one (not JSON, no id, an id that is not IsValid) is damaged: it is
// moved aside, never deleted, so that it can still be looked at. Only when neither copy holds an id
// is a new one made.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct InstallationIdRead {
    std::string id;
    bool made = false;  // no copy held an id: `id` is new
    // The damaged copies, each as "<file>: <why>; moved aside to <path>" (or why it could not be).
    std::vector<std::string> damaged;

    // A new id where an earlier one was kept: the player is a new guest without having asked.
    bool Lost() const { return made && !damaged.empty(); }
};

class InstallationId {
public:
    static constexpr const char* kSessionFile = "analytics_session.json";
    static constexpr const char* kCopyFile = "installation_id.json";
    static constexpr const char* kKey = "installation_id";

    // The id in the data directory's copies, repaired or made as said above.
    static InstallationIdRead Load();
    // The same in `folder`.
    static InstallationIdRead Load(const std::filesystem::path& folder);

    static constexpr size_t kMaxLength = 128;

    // Whether `id` may name a guest: 1 to kMaxLength characters of ASCII letters, digits, '_'
    // and '-'. Made ids always are; the backend takes these and a few more.
    static bool IsValid(std::string_view id);

    // Writes `id` into each copy of the data directory that is missing (the folder made again
    // first), so that a data directory removed while the game runs still holds the guest at the
    // next start. Copies that exist are left as they are. False when a copy could not be written.
    static bool RestoreMissing(const std::string& id);

    // The id a copy's text holds; none when the text is not a JSON object with a valid id.
    static std::optional<std::string> Parse(std::string_view text);

    // A new id: 32 hexadecimal digits from the system's random source.
    static std::string Make();
};

}  // namespace Platform
