// Markers files: the season's authoring lists of flag and relationship names.
#include "story/loading/MarkersLoader.h"

#include "story/loading/ContentText.h"
#include "story/loading/FieldReader.h"

namespace Dialogue {

// Parses the text into a JSON object, reads its two name lists through a FieldReader, and returns
// the filled Markers, or no asset at all once an error has been logged.
AssetLoadResult<Markers> MarkersLoader::Load(std::string_view text, const std::string& file) {
    constexpr int kMaxNesting = 16;
    ProblemLog log(file);
    const auto document = ContentText::Parse(text, log, kMaxNesting);
    JsonObject object;
    if (document && document->Root().get_object().get(object) != simdjson::SUCCESS) {
        log.Error("", "a markers file must hold an object");
    }
    // Must stop before the reader is made, since `object` holds nothing usable after a failed
    // parse.
    if (log.HasErrors()) {
        return {std::nullopt, log.TakeProblems()};
    }
    FieldReader fields(object, log, "");
    Markers markers;
    markers.MarkersList = fields.Strings("MarkersList");
    markers.FloatList = fields.Strings("FloatList");
    // Comes after both reads, which tell the reader the known names.
    fields.ReportUnknownFields();
    if (log.HasErrors()) {
        return {std::nullopt, log.TakeProblems()};
    }
    return {std::move(markers), log.TakeProblems()};
}

}  // namespace Dialogue
