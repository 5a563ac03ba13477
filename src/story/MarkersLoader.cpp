/*
 * Reads a markers JSON text into two string lists and hands back either the whole result or none.
 * Parsing and field reading share one problem log, which is checked after each stage and travels
 * with the result either way.
 */
#include "story/MarkersLoader.h"

#include "story/ContentText.h"
#include "story/FieldReader.h"

namespace Dialogue {

AssetLoadResult<Markers> MarkersLoader::Load(std::string_view text, const std::string& file) {
    constexpr int kMaxNesting = 16;
    ProblemLog log(file);
    std::optional<Json> document = ContentText::Parse(text, log, kMaxNesting);
    if (document && !document->is_object()) {
        log.Error("", "a markers file must hold an object");
    }
    // Returning here keeps a document that is not an object from reaching FieldReader.
    if (log.HasErrors()) {
        return {std::nullopt, log.TakeProblems()};
    }
    FieldReader fields(*document, log, "");
    Markers markers;
    markers.MarkersList = fields.Strings("MarkersList");
    markers.FloatList = fields.Strings("FloatList");
    fields.ReportUnknownFields();
    if (log.HasErrors()) {
        return {std::nullopt, log.TakeProblems()};
    }
    return {std::move(markers), log.TakeProblems()};
}

}  // namespace Dialogue
