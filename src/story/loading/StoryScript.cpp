// Compiling a story script: one pass over the lines builds the nodes and remembers where each
// way out should lead (a label, a node id, or "the next line"); a second pass resolves them.
#include "story/loading/StoryScript.h"

#include <cctype>
#include <charconv>
#include <optional>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace Dialogue {

namespace {

using Json = nlohmann::ordered_json;

// Translates the line-based story script into a build's JSON, with errors that carry line and
// column. `Compiler::Run` cuts the text into lines, ReadLineParts takes off indentation and id
// tag, and ReadLine hands each line to the handler for its form. Handlers append to `_nodes`, and
// `_open` tells an indented line which statement it belongs to, so lines must be read in order.
// Exits are resolved after the last line, which lets a script name labels further down. JSON comes
// out only when no error was logged. `WithTags` is separate: it edits the id tags in the raw text.
constexpr std::string_view kNowhere = "nowhere";

bool IsNameChar(char c) {
    // The cast is needed because `isalnum` is undefined for negative values, which the bytes of
    // UTF-8 letters are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

bool IsName(std::string_view text) {
    // Callers count on this to refuse a name that was left out.
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!IsNameChar(c)) {
            return false;
        }
    }
    return true;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) {
    // Takes '\r' as well, so scripts with Windows line ends read like any others.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    return TrimRight(TrimLeft(text));
}

// Splits at `separator`, trimming each part.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator)) {
        parts.push_back(Trim(text.substr(0, at)));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(Trim(text));
    return parts;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::string_view part : Split(Trim(text), " ")) {
        // A run of blanks leaves empty parts behind, which are dropped here.
        if (!part.empty()) {
            words.push_back(part);
        }
    }
    return words;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: `from_chars` reads 15 from "15x" and stops, which counts
    // as no number here. A value too large for int gives none as well.
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value)
                                                                    : std::nullopt;
}

std::optional<double> ParseNumber(std::string_view text) {
    // `from_chars` does not accept a leading plus, so "+1" is read as "1"; a minus it handles
    // itself.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty()
               ? std::optional(value)
               : std::nullopt;
}

// A JSON number that keeps whole numbers whole ("2", not "2.0").
Json NumberJson(double value) {
    // 2.5 becomes 2 when cut to a whole number, which differs, so it stays a double; 3.0 survives
    // the round trip and is written as 3.
    if (value == static_cast<double>(static_cast<long long>(value))) {
        return static_cast<long long>(value);
    }
    return value;
}

// The offset of the first byte of `text` that is not part of well-formed UTF-8, or none.
std::optional<std::size_t> BadUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The top bits of the lead byte give the length of the sequence: 0xC3 >> 5 is 0x6, so two
        // bytes. A byte such as 0xA9, which can only continue a sequence, matches nothing and
        // gives 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || at + length > text.size()) {
            return at;
        }
        // The mask keeps the lead byte's payload bits. For 0xC3 0xA9 it is 0x7F >> 2 = 0x1F,
        // leaving 3; the next byte adds 0x29, and (3 << 6) | 0x29 is 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next >> 6) != 0x2) {
                return at;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by that length. It refuses longer
        // spellings than necessary: 0xC0 0xAF decodes to 0x2F, below 0x80. Surrogates and codes
        // above 0x10FFFF are refused too.
        const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return at;
        }
        at += length;
    }
    return std::nullopt;
}

// A way out of a node: the port, and where it leads. An empty target is the next node line.
struct Exit {
    // The key in the node's "connections": "output", "pass", "fail", "answers N" or "data N".
    std::string port;
    std::string target;
    // Where an error about this way out will point. A "->" line that supplies the target puts its
    // own position here.
    int line = 0;
    int column = 0;
};

// A node between the two passes: its JSON is complete except for "connections", which ResolveExits
// adds once all labels and ids are known.
struct PendingNode {
    Json json;
    std::string id;
    int line = 0;
    // Notes have no exits, and the flow steps over them, so one may stand between two lines
    // without cutting the story.
    bool isNote = false;
    std::vector<Exit> exits;
};

// Holds a position instead of an id, because the node it stands for has not been read when the
// label is.
struct Label {
    std::string name;
    std::size_t before = 0;  // the index of the node statement the label stands in front of
    int line = 0;
};

// One line without its indentation, id tag and line end, with the column of its first character.
struct Line {
    int number = 0;
    int column = 1;
    bool indented = false;
    // Points into the script text, so it must not outlive that text.
    std::string_view text;
    std::string id;
    // The column of the "@" itself, counted from 1; 0 when the line has no tag.
    int idColumn = 0;
};

// Where the id tag " @ID" closing `body` starts ("\@" keeps a text's own at sign), or none.
std::optional<std::size_t> TagStart(std::string_view body) {
    // Takes the last " @", and what follows must be a name right to the end. "Meet me @ noon"
    // therefore has no tag, while "Meet me @noon" has one.
    const std::size_t at = body.rfind(" @");
    if (at == std::string_view::npos || !IsName(body.substr(at + 2))) {
        return std::nullopt;
    }
    return at;
}

// Columns count bytes from 1. For "  > Yes @a1" the text starts in column 3, the tag's blank is 5
// bytes further on, and the "@" is in column 3 + 5 + 1 = 9.
Line ReadLineParts(std::string_view raw, int number) {
    Line line;
    line.number = number;
    // The end is trimmed first, because blanks or a '\r' after the id would keep TagStart from
    // seeing a name there.
    std::string_view body = TrimRight(raw);
    const std::string_view content = TrimLeft(body);
    line.indented = content.size() != body.size();
    line.column = static_cast<int>(body.size() - content.size()) + 1;
    body = content;
    if (const std::optional<std::size_t> at = TagStart(body)) {
        line.id = std::string(body.substr(*at + 2));
        line.idColumn = line.column + static_cast<int>(*at) + 1;
        body = TrimRight(body.substr(0, *at));
    }
    line.text = body;
    return line;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the backslash only before "@", "$" or another backslash; before anything else it
        // stays in the text. The escaped character is copied without being looked at again.
        if (text[i] == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '@' || text[i + 1] == '$' || text[i + 1] == '\\')) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

// The text after ": ": one blank after the colon is the separator, any more belong to the text.
std::string TextAfterColon(std::string_view rest) {
    if (rest.starts_with(' ')) {
        rest.remove_prefix(1);
    }
    return Unescape(rest);
}

// Compiles one script per object: nothing is reset between runs, and Finish moves the result out.
class Compiler {
public:
    explicit Compiler(std::string file) : _file(std::move(file)) {}

    ScriptCompileResult Run(std::string_view text) {
        int number = 0;
        // `<=` lets an empty text, or the empty rest after a final line break, count as one more
        // line. After a last line without a break, `start` is past the size and the loop ends.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            ++number;
            const std::string_view raw = text.substr(start, end - start);
            // The line goes no further, but it has been counted, so later errors still name the
            // right line.
            if (std::optional<std::size_t> bad = BadUtf8(raw)) {
                // The game's texts are UTF-8; a line in another encoding would show as garbage.
                Error(number, static_cast<int>(*bad) + 1, "the line is not UTF-8 text");
            } else {
                ReadLine(ReadLineParts(raw, number));
            }
            start = end + 1;
        }
        // Waits until every line is read, since a target may be a label or an id further down.
        ResolveExits();
        return Finish();
    }

private:
    // Adds to the list and returns, so one run can report many mistakes. The position travels in
    // the file field as "file:line:column", and the node id stays empty.
    void Error(int line, int column, std::string message) {
        _result.problems.push_back({ContentProblem::Severity::Error,
                                    fmt::format("{}:{}:{}", _file, line, column), "",
                                    std::move(message)});
    }

    void ReadLine(const Line& line) {
        // Leaves `_open` as it is, so a blank line does not cut a statement off from its details.
        // The same goes for comment lines.
        if (line.text.empty() && line.id.empty()) {
            return;
        }
        // Only a "#" in the first column starts a comment; an indented one is handled as a detail.
        if (line.text.starts_with('#') && !line.indented) {
            return;
        }
        if (line.indented) {
            if (!line.id.empty()) {
                // Reported, but the detail is still read, so that its own mistakes show up too.
                Error(line.number, line.idColumn, "only a node's own line carries an id");
            }
            ReadDetail(line);
            return;
        }
        if (line.text.starts_with('[')) {
            ReadLabel(line);
            return;
        }
        if (line.text.starts_with("->")) {
            ReadGoto(line);
            return;
        }
        ReadStatement(line);
    }

    void ReadLabel(const Line& line) {
        // For a lone "[" the count wraps round to a huge value and `substr` gives an empty name,
        // which the next test refuses.
        const std::string_view name = line.text.substr(1, line.text.size() - 2);
        if (!line.text.ends_with(']') || !IsName(name)) {
            Error(line.number, line.column, "a label is a name in brackets: [name]");
            return;
        }
        for (const Label& label : _labels) {
            if (label.name == name) {
                Error(line.number, line.column + 1,
                      fmt::format("label \"{}\" is already used on line {}", name, label.line));
                return;
            }
        }
        // The current size is the index the next node statement will get.
        _labels.push_back({std::string(name), _nodes.size(), line.number});
        // A label ends the statement above it, so indented lines after the label belong to
        // nothing.
        _open = Open::None;
    }

    void ReadGoto(const Line& line) {
        const std::string_view target = Trim(line.text.substr(2));
        // The text has no blanks at its end, so the difference in length is the target's offset:
        // in "-> cafe" it is 7 - 4 = 3.
        const int column = line.column + static_cast<int>(line.text.size() - target.size());
        if (!IsName(target)) {
            Error(line.number, column, "-> needs a label, a node id or \"nowhere\"");
            return;
        }
        bool redirected = false;
        if (!_nodes.empty() && !_nodes.back().isNote) {
            for (Exit& exit : _nodes.back().exits) {
                // Fills every way out of the last node that has no target yet and leaves the
                // others alone. After "if met else -> home", a line "-> cafe" sets the pass exit
                // to "cafe", and fail keeps "home".
                if (exit.target.empty()) {
                    exit = {exit.port, std::string(target), line.number, column};
                    redirected = true;
                }
            }
        }
        // A second "->" in a row ends up here, because the first has already filled the open
        // targets.
        if (!redirected) {
            Error(line.number, line.column,
                  "nothing before this -> goes on to the next line (it follows a label, an end, "
                  "a continue, a note or ways out that all have their targets)");
        }
        _open = Open::None;
    }

    // A node statement: the keyword decides the kind; anything else is a line of dialogue.
    void ReadStatement(const Line& line) {
        const std::string_view text = line.text;
        const std::size_t space = text.find(' ');
        // The keyword ends at the first blank, so a character can share a keyword's name: "end:
        // Bye" has the keyword "end:", matches nothing here and is read as dialogue.
        const std::string_view keyword = text.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : Trim(text.substr(space + 1));
        const int restColumn = line.column + static_cast<int>(text.size() - rest.size());
        // Closed for every statement; the kinds that take indented lines open it again once their
        // node exists.
        _open = Open::None;
        if (keyword == "scene" || keyword == "music") {
            // Puts the keyword back in front, so "music theme" compiles to the same node as "scene
            // music theme".
            return Scene(line,
                         keyword == "music" ? "music " + std::string(rest) : std::string(rest));
        }
        if (keyword == "set") {
            return Set(line, rest, restColumn);
        }
        if (keyword == "if") {
            return If(line, rest, restColumn);
        }
        if (keyword == "compare" && rest.empty()) {
            // Gets no exit of its own: its ways out come from the indented rows.
            StartNode(line, "ComparsionNode");
            _open = Open::Compare;
            return;
        }
        if (keyword == "continue") {
            return Continue(line, rest, restColumn);
        }
        if (keyword == "end") {
            return End(line, rest, restColumn);
        }
        if (keyword == "outfit") {
            return Outfit(line, rest, restColumn);
        }
        if (keyword == "item" || keyword == "illustration") {
            return Picture(line, keyword, rest, restColumn);
        }
        if (text.starts_with("note:")) {
            PendingNode& node = StartNode(line, "NoteNode");
            // Set after the node is stored, through the reference; from here on gotos and
            // fallthroughs step over it.
            node.isNote = true;
            node.json["noteText"] = TextAfterColon(text.substr(5));
            return;
        }
        if (text.starts_with('|')) {
            // A line without a speaker: neither "character" nor "Name" is written.
            PendingNode& node = StartNode(line, "DialogueNode");
            node.json["text"] = TextAfterColon(text.substr(1));
            Fallthrough(node, "output", line);
            _open = Open::Dialogue;
            return;
        }
        Dialogue(line);
    }

    PendingNode& StartNode(const Line& line, std::string_view kind) {
        // Recorded before the id is checked, and returned even when the compile fails, so a caller
        // can find the statements that still need an id.
        _result.statements.push_back({line.number, line.id});
        if (line.id.empty()) {
            Error(line.number, line.column,
                  "this line has no id yet: run `encore-pack tag` on the content folder");
        } else if (auto [it, fresh] = _result.nodeLines.emplace(line.id, line.number); !fresh) {
            Error(line.number, line.idColumn,
                  fmt::format("id \"{}\" is already used on line {}", line.id, it->second));
        }
        PendingNode node;
        node.id = line.id;
        node.line = line.number;
        // The JSON type keeps insertion order, so "kind" and "id" come first in each written node.
        node.json["kind"] = kind;
        node.json["id"] = line.id;
        _nodes.push_back(std::move(node));
        // The reference is good only until the next StartNode, since growing the vector may move
        // the nodes.
        return _nodes.back();
    }

    // Leaves the target empty. A "->" line right after the node may still fill it; otherwise
    // ResolveExits leads it to the next node that is not a note.
    void Fallthrough(PendingNode& node, std::string port, const Line& line) {
        node.exits.push_back({std::move(port), "", line.number, line.column});
    }

    void Scene(const Line& line, std::string words) {
        PendingNode& node = StartNode(line, "TransitionNode");
        const std::vector<std::string_view> tokens = Words(words);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string_view token = tokens[i];
            const bool valued = token == "music" || token == "bg";
            // Tested before the keywords, so "bg fade" names a background called "fade". The value
            // is consumed here and is not looked at as a word of its own.
            if (valued && i + 1 < tokens.size()) {
                node.json[token == "bg" ? "bg" : "music"] = tokens[++i];
            } else if (token == "fade" || token == "stars") {
                node.json["transitionType"] = token == "fade" ? "Fade" : "Stars";
            } else if (token == "in" || token == "inout" || token == "out") {
                node.json["transitionMode"] = token == "in"    ? "In"
                                              : token == "out" ? "Out"
                                                               : "InOut";
            } else if (token == "left" || token == "right") {
                node.json[token == "left" ? "t_to_left" : "t_to_right"] = true;
            } else if (!valued && !node.json.contains("bg")) {
                node.json["bg"] = token;
            } else {
                Error(line.number, line.column,
                      fmt::format("scene: \"{}\" is not understood (a background, fade, stars, "
                                  "in, inout, out, left, right, music CLIP, bg NAME)",
                                  token));
            }
        }
        Fallthrough(node, "output", line);
    }

    // "kai +1" adds to a relationship, "villa_early" sets a flag, "not villa_early" clears it.
    std::optional<Json> SetCondition(std::string_view item, const Line& line, int column) {
        const std::vector<std::string_view> words = Words(item);
        std::optional<Json> args;
        if (words.size() == 1 && IsName(words[0])) {
            // The values for "Set" are written as strings, unlike those in TestCondition, which
            // are JSON booleans and numbers.
            args = Json::array({"true", words[0]});
        } else if (words.size() == 2 && words[0] == "not" && IsName(words[1])) {
            args = Json::array({"false", words[1]});
        } else if (words.size() == 2 && IsName(words[0]) &&
                   (words[1].starts_with('+') || words[1].starts_with('-')) &&
                   ParseNumber(words[1])) {
            const std::string_view amount =
                words[1].starts_with('+') ? words[1].substr(1) : words[1];
            args = Json::array({std::string(amount), words[0]});
        }
        if (!args) {
            Error(line.number, column,
                  fmt::format("set: \"{}\" is not a change (NAME +N, NAME -N, NAME, not NAME)",
                              item));
            return std::nullopt;
        }
        return Json{{"call", "Set"}, {"args", *args}};
    }

    // "kai > 2", "kai < 2", "kai = 2", "villa_early", "not villa_early".
    std::optional<Json> TestCondition(std::string_view item, const Line& line, int column) {
        const std::vector<std::string_view> words = Words(item);
        if (words.size() == 1 && IsName(words[0])) {
            return Json{{"call", "EqualTo"}, {"args", Json::array({true, words[0]})}};
        }
        if (words.size() == 2 && words[0] == "not" && IsName(words[1])) {
            return Json{{"call", "EqualTo"}, {"args", Json::array({false, words[1]})}};
        }
        // The parts are told apart by blanks, so "kai>2" is a single word, not a name, and is
        // refused.
        if (words.size() == 3 && IsName(words[0])) {
            const std::optional<double> value = ParseNumber(words[2]);
            // An unknown operator leaves this null and falls through to the error below.
            const char* call = words[1] == ">"   ? "GreaterThan"
                               : words[1] == "<" ? "LessThan"
                               : words[1] == "=" ? "EqualTo"
                                                 : nullptr;
            if (call != nullptr && value) {
                return Json{{"call", call}, {"args", Json::array({NumberJson(*value), words[0]})}};
            }
        }
        Error(line.number, column,
              fmt::format("if: \"{}\" is not a test (NAME > N, NAME < N, NAME = N, NAME, "
                          "not NAME)",
                          item));
        return std::nullopt;
    }

    // A change is stored as a Branch whose conditions are "Set" calls, with "pass" as its one
    // exit.
    void Set(const Line& line, std::string_view rest, int column) {
        PendingNode& node = StartNode(line, "Branch");
        Json conditions = Json::array();
        // With nothing after "set" there is still one empty item, which SetCondition reports. A
        // bad item does not keep the others from being checked.
        for (std::string_view item : Split(rest, ",")) {
            if (std::optional<Json> condition = SetCondition(item, line, column)) {
                conditions.push_back(std::move(*condition));
            }
        }
        node.json["conditions"] = std::move(conditions);
        Fallthrough(node, "pass", line);
    }

    // "if TESTS [-> PASS] [else -> FAIL]"; a way out without a target goes on to the next line.
    void If(const Line& line, std::string_view rest, int column) {
        PendingNode& node = StartNode(line, "Branch");
        std::string_view tests = rest;
        Exit pass{"pass", "", line.number, line.column};
        Exit fail{"fail", "", line.number, line.column};
        // The else part is cut off first. In "kai > 2 -> cafe else -> home" this leaves "kai > 2
        // -> cafe", so the next search finds the pass arrow and its target ends where it should.
        if (const std::size_t at = tests.find(" else "); at != std::string_view::npos) {
            std::string_view target = Trim(tests.substr(at + 5));
            if (!target.starts_with("->") || !IsName(Trim(target.substr(2)))) {
                Error(line.number, column + static_cast<int>(at) + 1,
                      "else needs a target: else -> NAME");
            }
            // `min` guards a target shorter than the arrow: `substr` throws when it starts past
            // the end. The error is already logged, and reading goes on to check the tests.
            fail.target = std::string(Trim(target.substr(std::min<std::size_t>(2, target.size()))));
            tests = Trim(tests.substr(0, at));
        }
        if (const std::size_t at = tests.find("->"); at != std::string_view::npos) {
            pass.target = std::string(Trim(tests.substr(at + 2)));
            if (!IsName(pass.target)) {
                Error(line.number, column + static_cast<int>(at), "-> needs a label or node id");
            }
            tests = Trim(tests.substr(0, at));
        }
        Json conditions = Json::array();
        for (std::string_view item : Split(tests, " and ")) {
            if (std::optional<Json> condition = TestCondition(item, line, column)) {
                conditions.push_back(std::move(*condition));
            }
        }
        node.json["conditions"] = std::move(conditions);
        // Both ways out are stored even without targets, so a "->" line below can still fill the
        // open ones.
        node.exits.push_back(pass);
        node.exits.push_back(fail);
    }

    // Adds no exit, because the story leaves the build by name here. Whether the episode has that
    // build is left to `lint`, which sees the whole set.
    void Continue(const Line& line, std::string_view rest, int column) {
        PendingNode& node = StartNode(line, "ConnectorNode");
        if (!IsName(rest)) {
            Error(line.number, column, "continue needs the name of a build of this episode");
        }
        node.json["NextBuildNode"] = rest;
    }

    // "end SCENE [then EPISODE] [/ BUILD]", details on the indented lines below.
    void End(const Line& line, std::string_view rest, int column) {
        PendingNode& node = StartNode(line, "EndNode");
        std::string_view scene = rest;
        // "end DressingUp then ep2 / intro" gives the scene "DressingUp", next_episode "ep2" and
        // next_build "intro". With "then / intro" the episode part is empty and is not written.
        if (const std::size_t at = rest.find(" then "); at != std::string_view::npos) {
            scene = Trim(rest.substr(0, at));
            std::string_view next = Trim(rest.substr(at + 6));
            std::string_view episode = next;
            if (const std::size_t slash = next.find('/'); slash != std::string_view::npos) {
                episode = Trim(next.substr(0, slash));
                node.json["next_build"] = Trim(next.substr(slash + 1));
            }
            if (!episode.empty()) {
                node.json["next_episode"] = episode;
            }
        }
        if (!IsName(scene)) {
            Error(line.number, column, "end needs the screen to open (MainMenu, DressingUp, ...)");
        }
        node.json["scene_name"] = scene;
        // No exit is added, so whatever follows must be reached by a label or an id.
        _open = Open::End;
    }

    void Outfit(const Line& line, std::string_view rest, int column) {
        PendingNode& node = StartNode(line, "PlayerOutfitsNode");
        if (!IsName(rest)) {
            Error(line.number, column, "outfit needs the outfit's name");
        }
        node.json["outfit"] = rest;
        Fallthrough(node, "output", line);
    }

    // "item SPRITE: Name" and "illustration SPRITE GALLERY_ID: Name".
    void Picture(const Line& line, std::string_view keyword, std::string_view rest, int column) {
        const bool item = keyword == "item";
        PendingNode& node = StartNode(line, item ? "ItemNode" : "IllustrationNode");
        // Splits at the first colon, so the name may contain colons of its own.
        const std::size_t colon = rest.find(':');
        const std::vector<std::string_view> words = Words(rest.substr(0, colon));
        if (colon == std::string_view::npos || words.size() != (item ? 1u : 2u)) {
            Error(line.number, column,
                  item ? "item SPRITE: NAME" : "illustration SPRITE GALLERY_ID: NAME");
        }
        const std::string name =
            colon == std::string_view::npos ? "" : TextAfterColon(rest.substr(colon + 1));
        if (item) {
            node.json["itemName"] = name;
            // After a malformed line, which is already logged, there may be too few words, so each
            // index is guarded.
            node.json["itemSprite"] = words.empty() ? "" : words[0];
        } else {
            node.json["illustrationName"] = name;
            node.json["_id"] = words.size() > 1 ? words[1] : "";
            node.json["illustrationSprite"] = words.empty() ? "" : words[0];
        }
        Fallthrough(node, "output", line);
    }

    // "SPEAKER (pose, emotion, addon): text", or "\"Label\": text" for a line labelled with a
    // name instead of a character. What is left out of the parentheses stays as the speaker's
    // last line had it.
    void Dialogue(const Line& line) {
        std::string_view text = line.text;
        std::string speaker;
        bool label = false;
        std::size_t at = 0;
        if (text.starts_with('"')) {
            // A quoted name may hold blanks and any other character except the quote, which a
            // character's name may not.
            at = text.find('"', 1);
            if (at == std::string_view::npos) {
                Error(line.number, line.column, "a quoted speaker needs its closing quote");
                return;
            }
            speaker = std::string(text.substr(1, at - 1));
            label = true;
            ++at;
        } else {
            // The speaker ends at the first character that cannot be in a name, so "kai(happy):
            // Hi" works without a blank.
            while (at < text.size() && IsNameChar(text[at])) {
                ++at;
            }
            speaker = std::string(text.substr(0, at));
        }
        std::string_view after = TrimLeft(text.substr(at));
        std::string_view looks;
        if (after.starts_with('(')) {
            const std::size_t close = after.find(')');
            if (close == std::string_view::npos) {
                Error(line.number, line.column, "the speaker's ( needs its )");
                return;
            }
            // For "(happy): Hi" the bracket closes at 6, so five characters from 1 on give
            // "happy", and ": Hi" is left for the text.
            looks = after.substr(1, close - 1);
            after = TrimLeft(after.substr(close + 1));
        }
        // Every unindented line that no other form claimed is tested here. The node is started
        // only afterwards, so a line that is no statement is neither stored nor listed as needing
        // an id.
        if (speaker.empty() || !after.starts_with(':')) {
            Error(line.number, line.column,
                  "not a statement: a line of dialogue is SPEAKER: TEXT (see the keywords of the "
                  "story script)");
            return;
        }
        PendingNode& node = StartNode(line, "DialogueNode");
        // A quoted label goes into "Name" and needs no entry in the character set; a character's
        // name is looked up there when the node is loaded.
        node.json[label ? "Name" : "character"] = speaker;
        if (!label) {
            ApplyLooks(node.json, speaker, looks, line);
        }
        node.json["text"] = TextAfterColon(after.substr(1));
        Fallthrough(node, "output", line);
        _open = Open::Dialogue;
    }

    void ApplyLooks(Json& node, const std::string& speaker, std::string_view looks,
                    const Line& line) {
        // A reference into the map, so changes made here carry over to the speaker's later lines.
        // They follow the order of the script, not the order of play.
        Looks& kept = _looks[speaker];
        if (!looks.empty()) {
            const std::vector<std::string_view> parts = Split(looks, ",");
            std::string* slots[] = {&kept.pose, &kept.emotion, &kept.addon};
            // After "kai (stand, happy)", a line "kai (, sad)" has an empty first part, so the
            // pose stays "stand" and the emotion becomes "sad". A "-" empties its slot instead.
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const std::vector<std::string_view> words = Words(parts[i]);
                // Tested before the slots, so a season may stand in any position, and also as the
                // fourth part.
                if (words.size() == 2 && words[0] == "season" && ParseInt(words[1])) {
                    kept.season = *ParseInt(words[1]);
                } else if (i < 3 && words.size() == 1) {
                    *slots[i] = words[0] == "-" ? "" : std::string(words[0]);
                } else if (i >= 3 || words.size() > 1) {
                    Error(line.number, line.column,
                          fmt::format("({}) is (pose, emotion, addon[, season N]); \"-\" is none",
                                      looks));
                }
            }
        }
        const std::pair<const char*, const std::string*> fields[] = {
            {"currentPose", &kept.pose},
            {"currentEmotion", &kept.emotion},
            {"currentAddon", &kept.addon}};
        for (const auto& [key, value] : fields) {
            // An emptied or unset look is left out of the JSON, and so is season 0 below.
            if (!value->empty()) {
                node[key] = *value;
            }
        }
        if (kept.season != 0) {
            node["currentSeason"] = kept.season;
        }
    }

    // An indented line: part of the statement above it.
    void ReadDetail(const Line& line) {
        if (_open == Open::None || _nodes.empty()) {
            Error(line.number, line.column,
                  "an indented line belongs to the line of dialogue, compare or end above it");
            return;
        }
        PendingNode& node = _nodes.back();
        // The open statement is the last node, because `_open` is set only by the handler that has
        // just added it.
        switch (_open) {
            case Open::Dialogue:
                return DialogueDetail(node, line);
            case Open::Compare:
                return CompareDetail(node, line);
            case Open::End:
                return EndDetail(node, line);
            case Open::None:
                return;
        }
    }

    // Splits "TEXT -> TARGET" at its last arrow; the target is empty without one.
    std::pair<std::string_view, std::string> WithTarget(std::string_view text) {
        const std::size_t at = text.rfind("->");
        // The arrow counts only when a name and nothing more follows. "Go on -> cafe" gives "Go
        // on" and "cafe"; "Go -> over there" stays text as a whole.
        if (at == std::string_view::npos || !IsName(Trim(text.substr(at + 2)))) {
            return {text, ""};
        }
        return {TrimRight(text.substr(0, at)), std::string(Trim(text.substr(at + 2)))};
    }

    void DialogueDetail(PendingNode& node, const Line& line) {
        const std::string_view text = line.text;
        if (text.starts_with('>')) {
            return Answer(node, line);
        }
        if (text.starts_with("system:")) {
            node.json["system_message"] = TextAfterColon(text.substr(7));
            return;
        }
        if (text.starts_with("with ")) {
            const std::size_t colon = text.find(':');
            const std::string_view flag = colon == std::string_view::npos
                                              ? std::string_view()
                                              : Trim(text.substr(5, colon - 5));
            if (!IsName(flag)) {
                Error(line.number, line.column, "with FLAG: TEXT");
                return;
            }
            // The first use creates the key as null, which `push_back` turns into an array.
            node.json["markers"].push_back(
                Json{{"param", flag}, {"text", TextAfterColon(text.substr(colon + 1))}});
            return;
        }
        Error(line.number, line.column,
              "below a line of dialogue: > ANSWER, system: TEXT or with FLAG: TEXT");
    }

    // "> [$PRICE] TEXT [-> TARGET]".
    void Answer(PendingNode& node, const Line& line) {
        auto [text, target] = WithTarget(TrimLeft(line.text.substr(1)));
        Json answer;
        // Tested before escapes are removed, so an answer written as "\$5 is enough" starts with a
        // dollar sign without being a premium answer.
        if (text.starts_with('$')) {
            const std::size_t space = text.find(' ');
            // In "$15 Take it" the blank is at 3, so two digits from 1 on give 15. Without any
            // blank the count wraps round and the price may still parse, which is why the next
            // test looks at `space` too.
            const std::optional<int> price = ParseInt(text.substr(1, space - 1));
            if (!price || *price <= 0 || space == std::string_view::npos) {
                Error(line.number, line.column + 2,
                      "a premium answer starts with its price in gems: > $15 TEXT");
                return;
            }
            answer["text"] = Unescape(TrimLeft(text.substr(space)));
            answer["cost"] = *price;
        } else {
            answer["text"] = Unescape(text);
        }
        // Read before the answer is added, so it is the answer's own index and matches the port
        // name below.
        const std::size_t index = node.json.contains("answers") ? node.json["answers"].size() : 0;
        node.json["answers"].push_back(std::move(answer));
        if (index == 0) {
            node.exits.clear();  // a line with answers goes on through them, not on a tap
        }
        // An answer without a target keeps an empty one, so a "->" line after the answers, or else
        // the next node, serves all that are still open.
        node.exits.push_back({fmt::format("answers {}", index), target, line.number, line.column});
    }

    // "> MARKER PARAM PRIORITY [-> TARGET]".
    void CompareDetail(PendingNode& node, const Line& line) {
        // The bool counts as 0 or 1, so the ">" is cut off only if it is there; the test below
        // reports a row without one.
        auto [text, target] = WithTarget(TrimLeft(line.text.substr(line.text.starts_with('>'))));
        const std::vector<std::string_view> words = Words(text);
        const std::optional<double> priority =
            words.size() == 3 ? ParseNumber(words[2]) : std::nullopt;
        // `priority` has a value only when there are exactly three words, so testing it before
        // words[0] and words[1] keeps those reads in range.
        if (!line.text.starts_with('>') || !priority || !IsName(words[0]) || !IsName(words[1])) {
            Error(line.number, line.column, "below compare: > MARKERS NAME PRIORITY -> TARGET");
            return;
        }
        const std::size_t index = node.json.contains("data") ? node.json["data"].size() : 0;
        // "> flags kai 2 -> cafe" stores marker "flags", param "kai" and priority 2, and as the
        // first row it leaves through "data 0".
        node.json["data"].push_back(
            Json{{"marker", words[0]}, {"priority", NumberJson(*priority)}, {"param", words[1]}});
        node.exits.push_back({fmt::format("data {}", index), target, line.number, line.column});
    }

    // The price of "$N" among `words` (removed from them), 0 without one; none when malformed.
    std::optional<int> TakePrice(std::vector<std::string_view>& words) {
        for (auto it = words.begin(); it != words.end(); ++it) {
            if (it->starts_with('$')) {
                // Parsed before the erase, which invalidates both the iterator and the word it
                // points to.
                std::optional<int> price = ParseInt(it->substr(1));
                words.erase(it);
                return price;
            }
        }
        return 0;
    }

    void EndDetail(PendingNode& node, const Line& line) {
        const std::size_t space = line.text.find(' ');
        const std::string_view key = line.text.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : Trim(line.text.substr(space));
        std::vector<std::string_view> words = Words(value);
        Json& json = node.json;
        if ((key == "outfit" || key == "background") && words.size() == 1) {
            json[std::string(key)] = words[0];
            return;
        }
        // Takes the rest of the line as it stands, blanks included, unlike the one-word keys
        // above.
        if (key == "globalscreen_path" || key == "dressingup_path" || key == "episodend_path") {
            json[std::string(key)] = value;
            return;
        }
        if (key == "hub" && words.size() == 3) {
            json["characters"].push_back(
                Json{{"type", words[0]}, {"img", words[1]}, {"build", words[2]}});
            return;
        }
        // Taken out before words are counted: "dress red $20 marker gala" leaves "red", "marker"
        // and "gala", so the price may stand anywhere after the key. A malformed price is none and
        // leads to the error at the end.
        const std::optional<int> price = TakePrice(words);
        if (key == "tattoo" && price && words.size() == 1) {
            Json tattoo{{"image", words[0]}};
            // 0 means that no price was given, so "cost" is left out.
            if (*price != 0) {
                tattoo["cost"] = *price;
            }
            json["tattoos"].push_back(std::move(tattoo));
            return;
        }
        const bool marked = words.size() == 3 && words[1] == "marker";
        if (key == "dress" && price && (words.size() == 1 || marked)) {
            Json dress{{"image", words[0]}};
            if (*price != 0) {
                dress["cost"] = *price;
            }
            if (marked) {
                dress["marker"] = words[2];
            }
            json["clothes"].push_back(std::move(dress));
            return;
        }
        Error(line.number, line.column,
              "below end: dress IMAGE [$PRICE] [marker FLAG], tattoo IMAGE [$PRICE], "
              "hub KIND PORTRAIT BUILD, outfit NAME, background NAME");
    }

    // The first node statement at or after `index` that is not a note, or none.
    std::optional<std::size_t> NodeFrom(std::size_t index) const {
        for (; index < _nodes.size(); ++index) {
            if (!_nodes[index].isNote) {
                return index;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> IdOfTarget(const std::string& target) const {
        // Labels are searched first, so a label hides a node id of the same name. A label with no
        // node after it gives none, which the caller reports as an unknown target.
        for (const Label& label : _labels) {
            if (label.name == target) {
                std::optional<std::size_t> index = NodeFrom(label.before);
                return index ? std::optional(_nodes[*index].id) : std::nullopt;
            }
        }
        if (_result.nodeLines.count(target)) {
            return target;
        }
        return std::nullopt;
    }

    void ResolveExits() {
        for (std::size_t i = 0; i < _nodes.size(); ++i) {
            PendingNode& node = _nodes[i];
            Json connections = Json::object();
            for (const Exit& exit : node.exits) {
                std::optional<std::string> to;
                // "nowhere" leaves the port unconnected on purpose, with neither a connection nor
                // an error.
                if (exit.target == kNowhere) {
                    continue;
                }
                if (exit.target.empty()) {
                    std::optional<std::size_t> next = NodeFrom(i + 1);
                    if (!next) {
                        Error(exit.line, exit.column,
                              "nothing follows: the story would stop here (end the build with "
                              "end or continue, or go on with -> NAME; -> nowhere if meant)");
                        continue;
                    }
                    to = _nodes[*next].id;
                } else if (to = IdOfTarget(exit.target); !to) {
                    Error(exit.line, exit.column,
                          fmt::format("-> {}: no label or node id of that name in this build",
                                      exit.target));
                    continue;
                }
                // An array because the format allows several connections per port; the script
                // writes exactly one.
                connections[exit.port] = Json::array({*to});
            }
            if (!connections.empty()) {
                node.json["connections"] = std::move(connections);
            }
        }
    }

    ScriptCompileResult Finish() {
        if (_nodes.empty()) {
            Error(1, 1, "the build has no lines");
        }
        // On errors the JSON stays empty, but the statements and id lines collected so far are
        // still returned.
        if (_result.HasErrors()) {
            return std::move(_result);
        }
        Json nodes = Json::array();
        for (PendingNode& node : _nodes) {
            nodes.push_back(std::move(node.json));
        }
        // `dump` throws on text that is not UTF-8; Run reports such lines as errors, so a script
        // containing one has already returned above.
        _result.json = Json{{"nodes", std::move(nodes)}}.dump(2);
        // A member is not moved by a plain return, so without `std::move` the whole result would
        // be copied.
        return std::move(_result);
    }

    // The statement that takes the indented lines now; None makes such a line an error.
    enum class Open { None, Dialogue, Compare, End };
    struct Looks {
        std::string pose, emotion, addon;
        int season = 0;
    };

    std::string _file;
    ScriptCompileResult _result;
    // In script order and only appended to; labels and fallthroughs depend on these positions.
    std::vector<PendingNode> _nodes;
    std::vector<Label> _labels;
    // The last looks given for each speaker, empty at the start of a script.
    std::map<std::string, Looks> _looks;
    Open _open = Open::None;
};

}  // namespace

bool ScriptCompileResult::HasErrors() const {
    for (const ContentProblem& problem : problems) {
        if (problem.IsError()) {
            return true;
        }
    }
    return false;
}

ScriptCompileResult StoryScript::Compile(std::string_view text, const std::string& file) {
    return Compiler(file).Run(text);
}

// Splits lines exactly as Run does, so the numbers in `tags` match the line numbers of a compile.
// Lines without an entry are copied unchanged.
std::string StoryScript::WithTags(std::string_view text, const std::map<int, std::string>& tags) {
    std::string out;
    int number = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        end = last ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        // Taken off so that the tag lands before the '\r', and put back afterwards, which
        // preserves each line's own ending.
        const bool crlf = line.ends_with('\r');
        if (crlf) {
            line.remove_suffix(1);
        }
        if (auto tag = tags.find(++number); tag != tags.end()) {
            const std::string_view body = TrimRight(line);
            const std::optional<std::size_t> old = TagStart(body);
            // With "a2" for its line, "kai: Hi @a1" becomes "kai: Hi @a2"; with an empty string
            // the old tag is removed and "kai: Hi" remains.
            out += old ? TrimRight(body.substr(0, *old)) : line;
            out += tag->second.empty() ? "" : " @" + tag->second;
        } else {
            out += line;
        }
        if (crlf) {
            out += '\r';
        }
        // A text that does not end in a line break does not gain one.
        if (!last) {
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

}  // namespace Dialogue
