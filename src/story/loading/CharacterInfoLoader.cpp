// Character files: the asset's fields, and a folder of them keyed by file name.
#include "story/loading/CharacterInfoLoader.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "story/loading/ContentText.h"
#include "story/loading/FieldReader.h"

namespace Dialogue {

namespace {

// Turns character JSON into CharacterInfo assets, singly or by the folder. Load parses the text,
// lets ReadFields pull out the values and then checks the name; any error logged on the way means
// no asset is returned. LoadFolder lists and sorts the files, runs each through Load and collects
// the problems of all of them. The limit here caps how deep the arrays and objects of one file may
// nest.
constexpr int kMaxNesting = 16;

// Each read also marks its key as known, so a field added to the asset must be read here or it is
// reported as unknown. Absent lists come back empty and absent flags false.
CharacterInfo ReadFields(FieldReader& fields) {
    CharacterInfo info;
    info.Name = fields.String("Name");
    info.DressImagesPaths = fields.Strings("DressImagesPaths");
    info.EmotionImagesPaths = fields.Strings("EmotionImagesPaths");
    info.AddonImagesPaths = fields.Strings("AddonImagesPaths");
    info.DressImages = fields.Strings("DressImages");
    info.EmotionImages = fields.Strings("EmotionImages");
    info.AddonImages = fields.Strings("AddonImages");
    info.isPlayer = fields.Bool("isPlayer");
    info.isPlayerS2 = fields.Bool("isPlayerS2");
    info.isPlayerS3 = fields.Bool("isPlayerS3");
    info.isPlayerS4 = fields.Bool("isPlayerS4");
    return info;
}

}  // namespace

AssetLoadResult<CharacterInfo> CharacterInfoLoader::Load(std::string_view text,
                                                         const std::string& file) {
    ProblemLog log(file);
    const auto document = ContentText::Parse(text, log, kMaxNesting);
    JsonObject object;
    // Without a document Parse has already logged why, so only a root of the wrong type is
    // reported here.
    if (document && document->Root().get_object().get(object) != simdjson::SUCCESS) {
        log.Error("", "a character file must hold an object");
    }
    // Must return before the reader is made, because `object` is set only when the root really was
    // an object.
    if (log.HasErrors()) {
        return {std::nullopt, log.TakeProblems()};
    }
    FieldReader fields(object, log, "");
    CharacterInfo info = ReadFields(fields);
    fields.ReportUnknownFields();
    // Catches a missing, null or empty name alike. A name of the wrong type also arrives here
    // empty and so gets two errors.
    if (info.Name.empty()) {
        log.Error("", "Name is empty: it names the character and its image bundle");
    }
    if (log.HasErrors()) {
        return {std::nullopt, log.TakeProblems()};
    }
    return {std::move(info), log.TakeProblems()};
}

CharacterSet CharacterInfoLoader::LoadFolder(const std::filesystem::path& folder,
                                             std::vector<ContentProblem>& problems) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Stepped with error codes: a range-for would throw on a failing step.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The comparison is exact, so a file ending in ".JSON" is passed over.
        if (it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    // A listing that fails midway is reported, but the files found before the failure are still
    // loaded.
    if (error) {
        problems.push_back({ContentProblem::Severity::Error, folder.string(), "",
                            "cannot list the folder: " + error.message()});
    }
    // Directory order is unspecified; sorting keeps the order of the problems the same from run to
    // run.
    std::sort(files.begin(), files.end());
    CharacterSet characters;
    for (const auto& path : files) {
        const std::optional<std::string> text = ContentText::ReadFile(path);
        if (!text) {
            problems.push_back(
                {ContentProblem::Severity::Error, path.string(), "", "cannot read the file"});
            continue;
        }
        AssetLoadResult<CharacterInfo> result = Load(*text, path.string());
        problems.insert(problems.end(), result.problems.begin(), result.problems.end());
        if (result.asset) {
            characters.emplace(path.stem().string(),
                               std::make_shared<const CharacterInfo>(std::move(*result.asset)));
        }
    }
    return characters;
}

}  // namespace Dialogue
