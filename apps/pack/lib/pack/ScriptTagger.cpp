// Tagging: first every id in use (JSON builds and scripts), then the untagged lines of each
// script get fresh ones, written back atomically.
#include "pack/ScriptTagger.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "pack/ContentFolder.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/services/AtomicFile.h"
#include "story/loading/StoryScript.h"

namespace Pack {
namespace fs = std::filesystem;
namespace {

// One build file with its text as read at the start. Collecting ids and tagging both work from
// this text, so they see the same content; `build` is the file name without its extension.
struct BuildFile {
    fs::path path;
    std::string bundle;
    std::string build;
    std::string text;
    bool script = false;
};

std::vector<BuildFile> BuildFiles(const fs::path& source, TagResult& result) {
    std::vector<BuildFile> files;
    std::error_code error;
    // If the folder cannot be opened, the iterator equals the end, the loop does nothing and the
    // error is reported below it.
    for (const fs::directory_entry& bundle : fs::directory_iterator(source / "bundles", error)) {
        // Kept apart from `error` because a bundle without a "builds" folder is normal: it adds no
        // files and is not a problem.
        std::error_code inner;
        for (const fs::directory_entry& file :
             fs::directory_iterator(bundle.path() / "builds", inner)) {
            // Lower case lets "Start.JSON" count as a build too.
            const std::string extension = Content::ToLowerAscii(file.path().extension().string());
            const bool script = extension == Dialogue::StoryScript::kExtension;
            if (!script && extension != ".json") {
                continue;
            }
            // Binary mode keeps the line endings as they are in the file, since this text is what
            // gets tagged and written back.
            std::ifstream in(file.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            if (!in) {
                result.problems.push_back(PackError(file.path().string(), "cannot be read"));
                continue;
            }
            files.push_back({file.path(), bundle.path().filename().string(),
                             file.path().stem().string(), text.str(), script});
        }
    }
    if (error) {
        result.problems.push_back(PackError((source / "bundles").string(),
                                            "cannot list the bundle folders: " + error.message()));
    }
    // Directory order is unspecified, and the order of files decides which line moves on when two
    // hashes clash. Sorting makes a run over the same files hand out the same ids.
    std::sort(files.begin(), files.end(),
              [](const BuildFile& a, const BuildFile& b) { return a.path < b.path; });
    return files;
}

void CollectIds(const BuildFile& file, std::set<std::string>& ids) {
    if (file.script) {
        for (const Dialogue::ScriptStatement& statement :
             Dialogue::StoryScript::Compile(file.text, file.path.string()).statements) {
            if (!statement.id.empty()) {
                ids.insert(statement.id);
            }
        }
        return;
    }
    // A build that does not parse becomes a discarded value and adds no ids; reporting it is left
    // to the pack's checks.
    const nlohmann::json build = nlohmann::json::parse(file.text, nullptr, false);
    if (!build.is_object() || !build.contains("nodes") || !build["nodes"].is_array()) {
        return;
    }
    for (const nlohmann::json& node : build["nodes"]) {
        if (node.is_object() && node.contains("id") && node["id"].is_string()) {
            ids.insert(node["id"].get<std::string>());
        }
    }
}

// Fills the text from the right, padding with '0' on the left. Higher digits that do not fit are
// lost: with 4 digits, 1300 gives "1004" (1296 + 4), and 1679616, which is 36 to the fourth, gives
// "0000".
std::string Base36(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text(digits, '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = kDigits[value % 36];
        value /= 36;
    }
    return text;
}

// A new id for `line` of `file`: the build's prefix and four characters hashed from the line,
// so that tagging the same text gives the same id; a clash moves on to the next hash.
std::string NewId(const BuildFile& file, const std::string& line, std::set<std::string>& ids) {
    const std::string prefix = IdPrefix(file.bundle, file.build) + "-";
    // The salt is hashed along with the line, so each round gives another candidate for the same
    // text. The first round uses 0.
    for (std::uint32_t salt = 0;; ++salt) {
        std::uint32_t hash = 2166136261u;
        for (unsigned char c :
             file.bundle + "/" + file.build + "\n" + line + std::to_string(salt)) {
            // Unsigned arithmetic wraps around on overflow, which is defined behaviour, so the
            // result is the same on each run.
            hash = (hash ^ c) * 16777619u;
        }
        std::string id = prefix + Base36(hash, 4);
        // The insertion both tests the id and reserves it. Two identical lines in one build hash
        // alike at salt 0, so the second finds its id taken and goes on to salt 1.
        if (ids.insert(id).second) {
            return id;
        }
    }
}

// `number` counts from 1: for 3, three lines are read and the third is returned. The loop body is
// empty because the reading happens in the condition.
std::string LineText(const std::string& text, int number) {
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; i < number && std::getline(lines, line); ++i) {
    }
    return line;
}

// Replaces `path` with `text`, counting `lines` changed lines; a failure becomes a problem.
void Rewrite(const fs::path& path, const std::string& text, std::size_t lines, TagResult& result) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    Platform::FileStatus status = Platform::AtomicFile::Replace(path, {bytes, text.size()});
    if (!status.ok) {
        result.problems.push_back(PackError(path.string(), "cannot be written: " + status.error));
        return;
    }
    // Counted only after the file was replaced, so the totals leave out scripts that failed.
    result.linesTagged += static_cast<int>(lines);
    ++result.filesChanged;
}

}  // namespace

std::string IdPrefix(const std::string& bundle, const std::string& build) {
    std::string prefix;
    if (std::optional<int> season = SeasonOfEpisodeBundle(bundle)) {
        // "episode " is 8 characters long. In "episode 3_s2" the underscore is at 9, so one
        // character, "3", is taken and the prefix starts "s2e3". Without an underscore the count
        // is huge and substr stops at the end of the name.
        const std::string number = bundle.substr(8, bundle.find('_') - 8);
        prefix = "s" + std::to_string(*season) + "e" + number;
    } else {
        prefix = bundle;
    }
    prefix += "-" + build;
    std::string id;
    // Everything but letters, digits and '-' becomes '_', so build "Night Club" of "episode 2"
    // gives "s1e2-night_club". Two names may end up with the same prefix; NewId still keeps the
    // full ids apart.
    for (char c : Content::ToLowerAscii(prefix)) {
        id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    }
    return id;
}

TagResult TagScripts(const fs::path& source) {
    TagResult result;
    const std::vector<BuildFile> files = BuildFiles(source, result);
    std::set<std::string> ids;
    // The ids of all builds must be known before the first new one is made, or a fresh id could
    // equal one that a later file already uses.
    for (const BuildFile& file : files) {
        CollectIds(file, ids);
    }
    for (const BuildFile& file : files) {
        if (!file.script) {
            continue;
        }
        std::map<int, std::string> untagged;
        for (const Dialogue::ScriptStatement& statement :
             Dialogue::StoryScript::Compile(file.text, file.path.string()).statements) {
            if (statement.id.empty()) {
                // NewId also adds the id to `ids`, so later lines and later scripts avoid it.
                untagged[statement.line] = NewId(file, LineText(file.text, statement.line), ids);
            }
        }
        // A script with no untagged lines is not rewritten, which is why tagging a second time
        // changes no file.
        if (untagged.empty()) {
            continue;
        }
        Rewrite(file.path, Dialogue::StoryScript::WithTags(file.text, untagged), untagged.size(),
                result);
    }
    return result;
}

TagResult UntagScripts(const std::vector<fs::path>& files) {
    TagResult result;
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in || path.extension() != Dialogue::StoryScript::kExtension) {
            // The other files are still handled, so one bad path does not hold up the rest.
            result.problems.push_back(PackError(path.string(), "is not a readable story script"));
            continue;
        }
        std::map<int, std::string> tagged;
        for (const Dialogue::ScriptStatement& statement :
             Dialogue::StoryScript::Compile(text.str(), path.string()).statements) {
            if (!statement.id.empty()) {
                tagged[statement.line] = "";
            }
        }
        // A script that had no ids is left alone and not counted as changed.
        if (!tagged.empty()) {
            Rewrite(path, Dialogue::StoryScript::WithTags(text.str(), tagged), tagged.size(),
                    result);
        }
    }
    return result;
}

}  // namespace Pack
