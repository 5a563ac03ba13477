// Parsing of outside JSON with the server's limits. Member order is kept (ordered_json) because
// the changed-fields document of an update is applied in the order it was written.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace EncoreServer {

using Json = nlohmann::ordered_json;

struct ParsedJson {
    Json value;
    std::string error;  // empty on success
};

class JsonText {
public:
    // Parses `text`, refusing it before any tree is built when arrays and objects nest deeper
    // than `depthLimit` (a top-level object is depth 1), so hostile nesting costs only a scan.
    // An object with two members of the same name is refused too.
    static ParsedJson Parse(std::string_view text, int depthLimit);
    // The deepest nesting of arrays and objects in `text`, ignoring brackets inside strings.
    static int NestingDepth(std::string_view text);
    // `value` as compact JSON; invalid UTF-8 cannot occur since every string came through Parse.
    static std::string Dump(const Json& value) { return value.dump(); }
    // Appends `text` as a JSON string, quoted and escaped as Dump writes it.
    static void AppendString(std::string& out, std::string_view text);
};

}  // namespace EncoreServer
