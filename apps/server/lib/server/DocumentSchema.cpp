/*
 * Decides which members a document may have and whether a JSON value fits its place in it. Child
 * maps a parent shape and a key to the shape of that member, using fixed tables for records and a
 * single shape for the values of each map. Validate checks simple values itself and hands records
 * and maps to ValidateMembers, which calls Child and Validate for each member and so works down
 * the tree. The first mismatch ends the check, and its message travels back up as a non-empty
 * string. Nothing here keeps state, so the functions may be called in any order and from several
 * threads.
 */
#include "server/DocumentSchema.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "server/TimeText.h"

namespace EncoreServer {

namespace {

// One row of a record's table. The names are views of string literals, so they stay valid for the
// whole run of the program.
struct Member {
    std::string_view name;
    Shape shape;
};

// A member missing from this table is refused in created documents and in update paths alike. The
// shape also decides storage: DocumentEdit keeps TextList and PurchaseList members of this record
// as pieces of their own, so changing a member to or from a list shape changes where it is looked
// for.
constexpr std::array DocumentMembers{
    Member{"id", Shape::Text},
    Member{"diamonds", Shape::Integer},
    Member{"tickets", Shape::Integer},
    Member{"current_season", Shape::Text},
    Member{"globalscreen_tutorial", Shape::Flag},
    Member{"socialPlatform", Shape::Text},
    Member{"deviceOS", Shape::Text},
    Member{"appVersion", Shape::Text},
    Member{"sorryArray", Shape::TextList},
    Member{"Purchases", Shape::PurchaseList},
    Member{"iapTransactions", Shape::TextList},
    Member{"bonusDateTimes", Shape::TextList},
    Member{"bonusAvable", Shape::TextList},
    Member{"bonusEnabled", Shape::TextList},
    Member{"tickets_respawn", Shape::Timer},
    Member{"gem_per_ad_respawn_new", Shape::Timer},
    Member{"gem_per_video_new", Shape::Integer},
    Member{"seasons", Shape::SeasonMap},
};

// List members of a season stay inside the season piece; only "episodes" is split off by
// DocumentEdit.
constexpr std::array SeasonMembers{
    Member{"current_episode", Shape::Text},
    Member{"current_build", Shape::Text},
    Member{"current_node", Shape::Text},
    Member{"Name", Shape::Text},
    Member{"race", Shape::Text},
    Member{"hair", Shape::Text},
    Member{"hair_color", Shape::Text},
    Member{"bg", Shape::Text},
    Member{"bg_direction", Shape::Text},
    Member{"dress", Shape::Text},
    Member{"inactive_buttons", Shape::Text},
    Member{"globalscreen", Shape::Text},
    Member{"complete_episodes", Shape::Text},
    Member{"isEpisodeStarted", Shape::Flag},
    Member{"isCompleted", Shape::Flag},
    Member{"music", Shape::Text},
    Member{"episodes", Shape::EpisodeMap},
    Member{"achievmentArray", Shape::TextList},
    Member{"tattoos", Shape::TextList},
    Member{"episodesPassed", Shape::Text},
    Member{"outfits", Shape::TextMap},
    Member{"currentOutfitType", Shape::Text},
    Member{"dressPurchases", Shape::TextList},
    Member{"tattoosPurchases", Shape::TextList},
};

constexpr std::array EpisodeMembers{
    Member{"markers", Shape::FlagMap},
    Member{"relationships", Shape::NumberMap},
};

// Names are compared exactly, including case: "Name" is a season member and "name" is not. The
// record text serves only for the error message.
template <size_t N>
ChildShape FindMember(const std::array<Member, N>& members, std::string_view key,
                      std::string_view record) {
    for (const Member& m : members) {
        if (m.name == key) {
            return {m.shape, {}};
        }
    }
    return {std::nullopt, "unknown member \"" + std::string(key) + "\" of " + std::string(record)};
}

// Season keys are "s" and a number: the game builds them that way.
bool IsSeasonKey(std::string_view key) {
    // The length limits allow one to four digits: "s1" and "s0042" pass, while "s" and "s12345" do
    // not. Leading zeros are kept, so "s1" and "s01" are two different seasons.
    if (key.size() < 2 || key.size() > 5 || key[0] != 's') {
        return false;
    }
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool IsInt32(const Json& v) {
    // Unsigned values have to be handled first, because the library counts them as integers too.
    // Read as a signed 64-bit number, 18446744073709551615 would become -1 and pass. Here
    // 2147483647 is accepted and 2147483648 refused.
    if (v.is_number_unsigned()) {
        return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<std::int32_t>::min() &&
               n <= std::numeric_limits<std::int32_t>::max();
    }
    // Numbers parsed as floating point end here, so 5.0 is refused although its value is whole.
    return false;
}

bool IsTimerText(const Json& v) {
    if (v.is_null()) {
        return true;
    }
    if (!v.is_string()) {
        return false;
    }
    const auto& s = v.get_ref<const std::string&>();
    // Text that is neither empty nor the setup token must parse as a time, so that code reading
    // the timer later does not meet other text.
    return s.empty() || s == DocumentSchema::SetupToken || TimeText::Parse(s).has_value();
}

std::string Wrong(const std::string& where, std::string_view expected) {
    return "\"" + where + "\" must be " + std::string(expected);
}

std::string ValidateTextList(const Json& value, const std::string& where) {
    if (value.is_null()) {
        return {};
    }
    if (!value.is_array()) {
        return Wrong(where, "an array of texts");
    }
    for (const Json& item : value) {
        if (!item.is_string() && !item.is_null()) {
            return Wrong(where, "an array of texts");
        }
    }
    return {};
}

std::string ValidatePurchase(const Json& item, const std::string& where) {
    if (!item.is_object()) {
        return Wrong(where, "an array of purchase records");
    }
    // Both members are optional, so an empty record passes. A key that is unknown, or whose value
    // has the wrong type, falls through to the error; null is accepted for "node" but not for
    // "answer".
    for (const auto& [key, v] : item.items()) {
        if (key == "node" && (v.is_string() || v.is_null())) {
            continue;
        }
        if (key == "answer" && IsInt32(v)) {
            continue;
        }
        return Wrong(where, "an array of {\"node\": text, \"answer\": integer}");
    }
    return {};
}

std::string ValidatePurchaseList(const Json& value, const std::string& where) {
    if (value.is_null()) {
        return {};
    }
    if (!value.is_array()) {
        return Wrong(where, "an array of purchase records");
    }
    for (const Json& item : value) {
        if (auto error = ValidatePurchase(item, where); !error.empty()) {
            return error;
        }
    }
    return {};
}

std::string_view Describe(Shape shape) {
    switch (shape) {
        case Shape::Document:
        case Shape::Season:
        case Shape::Episode:
            return "a record (object)";
        case Shape::SeasonMap:
        case Shape::EpisodeMap:
        case Shape::FlagMap:
        case Shape::NumberMap:
            return "an object";
        case Shape::TextMap:
            return "an object of texts";
        case Shape::Text:
            return "a text or null";
        case Shape::Timer:
            return "null, empty, the setup token or a time such as 2024-05-01T10:00:00Z";
        case Shape::Integer:
            return "a 32-bit integer";
        case Shape::Flag:
            return "true or false";
        case Shape::Number:
            return "a finite number";
        case Shape::TextList:
        case Shape::PurchaseList:
            return "an array";
    }
    // Reached only for a value outside the enumeration. Leaving out a default case lets compilers
    // warn when a new shape has no description.
    return "";
}

// Recursion is bounded by the schema rather than by the input: no shape leads back to itself, and
// the longest chain runs from Document through seasons and episodes to a single flag or number.
std::string ValidateMembers(Shape shape, const Json& value, const std::string& where) {
    if (!value.is_object()) {
        // Among records and maps only TextMap may be null. SetInside turns such a null into an
        // object when a later path goes through it.
        if (shape == Shape::TextMap && value.is_null()) {
            return {};
        }
        return Wrong(where, Describe(shape));
    }
    for (const auto& [key, member] : value.items()) {
        const ChildShape child = DocumentSchema::Child(shape, key);
        // Builds the dotted place for messages, without a leading dot at the top level. A number
        // for "bg" in an update of "seasons.s1" is reported as "seasons.s1.bg".
        const std::string at = where.empty() ? key : where + "." + key;
        if (!child.shape) {
            return child.error;
        }
        if (auto error = DocumentSchema::Validate(*child.shape, member, at); !error.empty()) {
            return error;
        }
    }
    return {};
}

}  // namespace

bool DocumentSchema::IsContainer(Shape shape) {
    // Must list the same shapes for which Child has a case of its own; a shape missing here could
    // not be passed by any update path.
    switch (shape) {
        case Shape::Document:
        case Shape::SeasonMap:
        case Shape::Season:
        case Shape::EpisodeMap:
        case Shape::Episode:
        case Shape::FlagMap:
        case Shape::NumberMap:
        case Shape::TextMap:
            return true;
        default:
            return false;
    }
}

std::string DocumentSchema::KeyError(std::string_view key) {
    if (key.empty()) {
        return "empty member name";
    }
    // Counts bytes, not characters, so a name in UTF-8 with multi-byte characters reaches the
    // limit sooner.
    if (key.size() > MaxKeyLength) {
        return "member name longer than " + std::to_string(MaxKeyLength) + " bytes";
    }
    if (key.front() == '$') {
        return "member name \"" + std::string(key) + "\" starts with \"$\"";
    }
    // The unsigned type matters: where char is signed, the bytes of non-ASCII UTF-8 text would be
    // negative, fall below 0x20 and be refused. The dot is barred because update paths are split
    // at dots, so a name holding one could not be addressed.
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F || c == '.') {
            return "member name \"" + std::string(key) + "\" holds a \".\" or a control character";
        }
    }
    return {};
}

ChildShape DocumentSchema::Child(Shape parent, std::string_view key) {
    // Runs before the parent is looked at, so map keys, which have no table to match against, go
    // through the same check as record members.
    if (auto error = KeyError(key); !error.empty()) {
        return {std::nullopt, error};
    }
    switch (parent) {
        case Shape::Document:
            return FindMember(DocumentMembers, key, "the document");
        case Shape::Season:
            return FindMember(SeasonMembers, key, "a season");
        case Shape::Episode:
            return FindMember(EpisodeMembers, key, "an episode");
        case Shape::SeasonMap:
            if (!IsSeasonKey(key)) {
                return {std::nullopt,
                        "season key \"" + std::string(key) + "\" is not \"s\" and a number"};
            }
            return {Shape::Season, {}};
        case Shape::EpisodeMap:
            return {Shape::Episode, {}};
        case Shape::FlagMap:
            return {Shape::Flag, {}};
        case Shape::NumberMap:
            return {Shape::Number, {}};
        case Shape::TextMap:
            return {Shape::Text, {}};
        default:
            return {std::nullopt,
                    "\"" + std::string(key) + "\" lies inside a value that is not an object"};
    }
}

std::string DocumentSchema::Validate(Shape shape, const Json& value, const std::string& where) {
    switch (shape) {
        case Shape::Text:
            return value.is_string() || value.is_null() ? std::string()
                                                        : Wrong(where, Describe(shape));
        case Shape::Timer:
            return IsTimerText(value) ? std::string() : Wrong(where, Describe(shape));
        case Shape::Integer:
            return IsInt32(value) ? std::string() : Wrong(where, Describe(shape));
        case Shape::Flag:
            return value.is_boolean() ? std::string() : Wrong(where, Describe(shape));
        case Shape::Number:
            // JSON has no notation for infinity or NaN, so a value that is not finite could not be
            // stored and read back as the same number.
            return value.is_number() && std::isfinite(value.get<double>())
                       ? std::string()
                       : Wrong(where, Describe(shape));
        case Shape::TextList:
            return ValidateTextList(value, where);
        case Shape::PurchaseList:
            return ValidatePurchaseList(value, where);
        // Only records and maps arrive here, since the simple values and the lists have cases
        // above. A new simple shape without its own case would be treated as an object.
        default:
            return ValidateMembers(shape, value, where);
    }
}

}  // namespace EncoreServer
