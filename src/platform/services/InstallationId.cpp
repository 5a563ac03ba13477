// Reading, repairing and making the installation id.
#include "platform/services/InstallationId.h"

#include <algorithm>
#include <random>
#include <span>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"

namespace Platform {

namespace {

constexpr const char* kAsideSuffix = ".damaged";

// Decides which files may be written: Load writes only into Missing copies, and a Damaged one
// becomes Missing once SetAside has moved it away.
enum class CopyState { Missing, Damaged, Sound };

struct Copy {
    std::filesystem::path file;
    CopyState state = CopyState::Missing;
    std::string id;
    std::string problem;  // why it is damaged
};

void Log(std::string_view operation, const std::string& text) {
    LogSink::Write("[InstallationId] :: " + std::string(operation) + " :: " + text);
}

// The state goes to Damaged before the file is read, so each early return after that carries the
// right state; only a copy whose id Parse accepts ends as Sound.
Copy ReadCopy(std::filesystem::path file) {
    Copy copy{std::move(file)};
    AtomicFile::RemoveLeftovers(copy.file);
    std::error_code ec;
    // Missing needs a definite answer: when the query itself fails, ec is set and the file goes on
    // to be read instead of being taken for an absent one, which Load would write over.
    if (!std::filesystem::exists(copy.file, ec) && !ec) {
        return copy;
    }
    copy.state = CopyState::Damaged;
    auto bytes = AtomicFile::ReadAll(copy.file, &copy.problem);
    if (!bytes) {
        return copy;
    }
    auto id = InstallationId::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!id) {
        copy.problem = "holds no valid installation id";
        return copy;
    }
    copy.state = CopyState::Sound;
    copy.id = std::move(*id);
    return copy;
}

// Moves a damaged copy out of the way and notes it; a copy that cannot be moved stays damaged,
// so that nothing is written over it.
void SetAside(Copy& copy, InstallationIdRead& read) {
    std::string error;
    const auto aside = AtomicFile::MoveAside(copy.file, kAsideSuffix, &error);
    std::string note = copy.file.string() + ": " + copy.problem + "; ";
    note += aside ? "moved aside to " + aside->string() : error + ", left where it is";
    Log("Load", note);
    read.damaged.push_back(std::move(note));
    if (aside) {
        copy.state = CopyState::Missing;
    }
}

bool WriteCopy(const std::filesystem::path& file, const std::string& id) {
    const std::string text = nlohmann::json{{InstallationId::kKey, id}}.dump();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto status = AtomicFile::Replace(file, {bytes, text.size()}); !status.ok) {
        Log("Write", status.error);
        return false;
    }
    return true;
}

// Two sound copies with different ids: the session record's is the one the game has been using.
void SetAsideDisagreeing(std::span<Copy, 2> copies, InstallationIdRead& read) {
    // Needs the damaged copies to be set aside already. With "aa" in the first copy and "bb" in
    // the second, the second is moved away, becomes Missing and is then written with "aa".
    if (copies[0].state == CopyState::Sound && copies[1].state == CopyState::Sound &&
        copies[0].id != copies[1].id) {
        copies[1].problem = "holds another id than " + copies[0].file.filename().string();
        SetAside(copies[1], read);
    }
}

// Array order is the precedence. The pointer goes into the caller's array and is null when no copy
// is Sound.
const Copy* FirstSound(std::span<const Copy> copies) {
    for (const Copy& copy : copies) {
        if (copy.state == CopyState::Sound) {
            return &copy;
        }
    }
    return nullptr;
}

void LogMade(const InstallationIdRead& read) {
    if (read.Lost()) {
        Log("Load", "no copy of the installation id reads; made a new one");
    } else {
        Log("Load", "made the installation id");
    }
}

}  // namespace

InstallationIdRead InstallationId::Load() {
    return Load(DataDirectory::Root());
}

InstallationIdRead InstallationId::Load(const std::filesystem::path& folder) {
    InstallationIdRead read;
    Copy copies[] = {ReadCopy(folder / kSessionFile), ReadCopy(folder / kCopyFile)};
    for (Copy& copy : copies) {
        if (copy.state == CopyState::Damaged) {
            SetAside(copy, read);
        }
    }
    SetAsideDisagreeing(copies, read);
    const Copy* sound = FirstSound(copies);
    read.made = sound == nullptr;
    read.id = read.made ? Make() : sound->id;
    // Only Missing places are filled, so Sound copies stay untouched and a Damaged one that could
    // not be moved is kept. A failed write is logged by WriteCopy and does not change the returned
    // id.
    for (const Copy& copy : copies) {
        if (copy.state == CopyState::Missing) {
            WriteCopy(copy.file, read.id);
        }
    }
    if (read.made) {
        LogMade(read);
    }
    return read;
}

bool InstallationId::IsValid(std::string_view id) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    };
    return !id.empty() && id.size() <= kMaxLength && std::all_of(id.begin(), id.end(), allowed);
}

bool InstallationId::RestoreMissing(const std::string& id) {
    const std::filesystem::path& folder = DataDirectory::Root();
    bool written = true;
    for (const char* name : {kSessionFile, kCopyFile}) {
        std::error_code ec;
        if (!std::filesystem::exists(folder / name, ec) && !ec) {
            Log("RestoreMissing", "writing " + (folder / name).string() + " again");
            // WriteCopy stands on the left of && so that the second copy is still tried after the
            // first has failed; the result stays false once one write has failed.
            written = WriteCopy(folder / name, id) && written;
        }
    }
    return written;
}

std::optional<std::string> InstallationId::Parse(std::string_view text) {
    // With exceptions off, bad JSON gives a discarded value, which is no object and so ends at the
    // next check.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    const auto it = parsed.find(kKey);
    // The is_string test has to come before get_ref, which throws on another type. Other members
    // are ignored: {"installation_id": "ab_1", "n": 3} gives ab_1.
    if (it == parsed.end() || !it->is_string() || !IsValid(it->get_ref<const std::string&>())) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::string InstallationId::Make() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Each draw gives eight digits, padded with zeros: 0xbeef becomes 0000beef. Four draws
        // make 32 characters, all of them allowed by IsValid; without the padding the length would
        // vary.
        id += fmt::format("{:08x}", device());
    }
    return id;
}

}  // namespace Platform
