// The shape of a stored player document: which members each record has and what kind of value
// each holds. Every write (a created document, each value of an update) is checked against it so
// that a wrong type, an unknown member or a hostile key is refused before anything is stored.
//
// A Shape names a place in the document. Records have fixed members; maps have free keys (season
// keys, episode names, flag names, outfit types) that must be safe keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/JsonText.h"

namespace EncoreServer {

enum class Shape {
    Document,      // the top-level record
    SeasonMap,     // "seasons": season key -> Season
    Season,        // one season record
    EpisodeMap,    // "episodes": episode name -> Episode
    Episode,       // one episode record: markers and relationships
    FlagMap,       // "markers": name -> bool
    NumberMap,     // "relationships": name -> number
    TextMap,       // "outfits": outfit type -> text (or null)
    Text,          // text or null
    Timer,         // refill timer text: null, "", the setup token, or a time
    Integer,       // 32-bit integer
    Flag,          // bool
    Number,        // finite number
    TextList,      // array of texts or nulls (or null)
    PurchaseList,  // array of {"node": text, "answer": integer} (or null)
};

struct ChildShape {
    std::optional<Shape> shape;  // none: refused
    std::string error;           // why, when refused
};

class DocumentSchema {
public:
    static constexpr size_t MaxKeyLength = 128;
    static constexpr std::string_view SetupToken = "_quorvin_setup_timer";

    // The shape of member `key` inside a value of shape `parent`.
    static ChildShape Child(Shape parent, std::string_view key);
    // Empty when `value` fits `shape` all the way down; otherwise what is wrong, naming `where`.
    static std::string Validate(Shape shape, const Json& value, const std::string& where);
    // Empty when `key` may be stored as a member name: non-empty, at most MaxKeyLength bytes, no
    // leading "$", no ".", no control characters.
    static std::string KeyError(std::string_view key);
    // Records and maps hold members; a path may only pass through those.
    static bool IsContainer(Shape shape);
};

}  // namespace EncoreServer
