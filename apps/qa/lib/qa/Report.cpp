// Writing the findings. The summary leads with what a writer must act on (errors, unreached
// lines), then what is worth a look.
#include "qa/Report.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <fmt/format.h>

#include "qa/ContentUnderTest.h"
#include "qa/Coverage.h"
#include "story/graph/DialogueNode.h"
#include "story/graph/NoteNode.h"

namespace Qa {

namespace {

// Replaces one character at a time in a single pass, so its own output is not escaped again; text
// must go through it just once, or the entities it wrote would gain a second ampersand escape.
// With `forDot` the result belongs inside a double-quoted DOT string, where angle brackets and
// ampersands stay as they are; otherwise it belongs in HTML text.
std::string Escape(std::string_view text, bool forDot) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += forDot ? "<" : "&lt;";
                break;
            case '>':
                out += forDot ? ">" : "&gt;";
                break;
            case '&':
                out += forDot ? "&" : "&amp;";
                break;
            case '"':
                out += forDot ? "\\\"" : "&quot;";
                break;
            case '\\':
                // A single backslash would start an escape sequence in a DOT label, so it is
                // doubled there; HTML gives it no meaning.
                out += forDot ? "\\\\" : "\\";
                break;
            case '\n':
                // Graphviz breaks a label's line at a backslash followed by n, which is how the
                // parts that Label stacks end up on lines of their own.
                out += forDot ? "\\n" : "<br>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ForHtml(std::string_view text) {
    return Escape(text, false);
}

// A short label: the kind, the id, and the first words of a line.
std::string Label(const Dialogue::BaseNode& node) {
    // The parts are joined with raw newlines, so the result has to pass through Escape or ForHtml
    // before it is written out.
    std::string label = std::string(node.TypeName()) + "\n" + node.id;
    if (const auto* line = node.As<Dialogue::DialogueNode>()) {
        std::string text = line->text.size() > 32 ? line->text.substr(0, 30) + "…" : line->text;
        label += "\n" + text;
    }
    return label;
}

// The comma goes in front of a name once there is text before it: "a" and "b" give "a, b". An
// empty list reads "none", so a summary line says outright that nothing was found.
std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out.empty() ? "none" : out;
}

// Runs `dot -Tsvg` on `graph`; empty when it cannot.
std::string DrawSvg(const std::string& dot, const std::string& graph) {
    // With no program named, neither the temporary file nor the shell is touched, and Html falls
    // back to its list.
    if (dot.empty()) {
        return "";
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "encore-qa-dot-XXXXXX").string();
    // mkstemp creates the file and overwrites the X's inside `pattern`, which holds the real path
    // from here on. The descriptor is closed at once because the graph is written, and read by
    // dot, through the name.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return "";
    }
    ::close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before dot opens it.
    std::ofstream(pattern) << graph;
    std::string svg;
    if (std::FILE* pipe = ::popen((dot + " -Tsvg '" + pattern + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        // The pipe is drained to its end before pclose, so dot can write the whole drawing however
        // much larger than the buffer it is.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            svg.append(buffer, n);
        }
        // popen succeeds even when dot is not installed: its shell then exits with 127 and the
        // message goes to /dev/null, so this status is what tells. Output from a run that failed
        // midway is dropped too.
        if (::pclose(pipe) != 0) {
            svg.clear();
        }
    }
    std::filesystem::remove(pattern);
    // dot puts an XML declaration and a doctype before the svg element, which have no place inside
    // an HTML body, so the drawing is cut to start at the element. Output without one counts as
    // not drawn.
    const std::size_t start = svg.find("<svg");
    return start == std::string::npos ? "" : svg.substr(start);
}

}  // namespace

std::string Report::Summary() const {
    const Coverage& c = _coverage;
    std::ostringstream out;
    // Reached nodes are derived by subtraction: 120 nodes with 5 unreached print as "115 of 120".
    out << fmt::format("encore-qa: {} path(s), {} of {} nodes reached, {} end node(s) reached\n",
                       c.paths, c.nodes - static_cast<int>(c.unreached.size()), c.nodes,
                       c.endsReached.size());
    out << fmt::format("paths ending in a content error: {}\n", c.errors.size());
    for (const ContentError& error : c.errors) {
        out << fmt::format("  {} ({} path(s))\n", error.message, error.paths);
    }
    out << fmt::format("nodes never reached: {}\n", c.unreached.size());
    for (const NodeRef& node : c.unreached) {
        out << fmt::format("  {}: {} {}\n", node.place, node.kind, node.nodeId);
    }
    out << "flags read but never set: " << List(c.flagsReadNeverSet) << "\n";
    out << "flags set but never read: " << List(c.flagsSetNeverRead) << "\n";
    out << "relationships read but never set: " << List(c.relationshipsReadNeverSet) << "\n";
    out << "relationships set but never read: " << List(c.relationshipsSetNeverRead) << "\n";
    out << fmt::format("comparisons that tied: {}\n", c.ties.size());
    for (const TiedComparison& tie : c.ties) {
        out << fmt::format("  {}: node {}: {} all at {}\n", tie.place, tie.nodeId, List(tie.tied),
                           tie.value);
    }
    out << fmt::format("illustrations and items never unlocked: {}\n", c.neverUnlocked.size());
    for (const NodeRef& node : c.neverUnlocked) {
        out << fmt::format("  {}: {} {}\n", node.place, node.kind, node.nodeId);
    }
    // These records are listed under the heading above but are not part of its count.
    for (const std::string& record : c.galleryWithoutIllustration) {
        out << "  gallery record no illustration unlocks: " << record << "\n";
    }
    out << fmt::format("premium choices: {}; the most gems one path spent: {}\n", c.premium.size(),
                       c.mostGemsOnAPath);
    for (const PremiumNeed& need : c.premium) {
        out << fmt::format("  {}: node {}: \"{}\" costs {}, needs {} gems on the cheapest path\n",
                           need.place, need.nodeId, need.what, need.cost, need.gemsNeeded);
    }
    out << "end nodes reached:\n";
    for (const auto& [end, paths] : c.endsReached) {
        out << fmt::format("  {} ({} path(s))\n", end, paths);
    }
    return out.str();
}

std::string Report::Json() const {
    const Coverage& c = _coverage;
    using Json = nlohmann::ordered_json;
    // Starting from an explicit array makes an empty list come out as [] instead of null, so a
    // tool can always iterate it. The arrays assigned below are started the same way for the same
    // reason.
    auto nodes = [](const std::vector<NodeRef>& refs) {
        Json list = Json::array();
        for (const NodeRef& ref : refs) {
            list.push_back({{"file", ref.place}, {"node", ref.nodeId}, {"kind", ref.kind}});
        }
        return list;
    };
    // An ordered_json object keeps its keys in the order they are added here, so moving a
    // statement moves its key in the output.
    Json report{{"paths", c.paths}, {"nodes", c.nodes}, {"unreached", nodes(c.unreached)}};
    report["endsReached"] = Json::array();
    for (const auto& [end, paths] : c.endsReached) {
        report["endsReached"].push_back({{"end", end}, {"paths", paths}});
    }
    report["flagsReadNeverSet"] = c.flagsReadNeverSet;
    report["flagsSetNeverRead"] = c.flagsSetNeverRead;
    report["relationshipsReadNeverSet"] = c.relationshipsReadNeverSet;
    report["relationshipsSetNeverRead"] = c.relationshipsSetNeverRead;
    report["ties"] = Json::array();
    for (const TiedComparison& tie : c.ties) {
        report["ties"].push_back(
            {{"file", tie.place}, {"node", tie.nodeId}, {"tied", tie.tied}, {"value", tie.value}});
    }
    report["neverUnlocked"] = nodes(c.neverUnlocked);
    report["galleryWithoutIllustration"] = c.galleryWithoutIllustration;
    report["errors"] = Json::array();
    for (const ContentError& error : c.errors) {
        report["errors"].push_back(
            {{"message", error.message}, {"paths", error.paths}, {"choices", error.choices}});
    }
    report["premium"] = Json::array();
    for (const PremiumNeed& need : c.premium) {
        report["premium"].push_back({{"file", need.place},
                                     {"node", need.nodeId},
                                     {"choice", need.what},
                                     {"cost", need.cost},
                                     {"gemsNeeded", need.gemsNeeded},
                                     {"paths", need.paths}});
    }
    report["mostGemsOnAPath"] = c.mostGemsOnAPath;
    // dump indents by two spaces and throws if a string is not valid UTF-8.
    return report.dump(2) + "\n";
}

std::string Report::DotGraph(std::size_t buildIndex) const {
    // Must stay a reference to the element inside `_content`: the address of the build is half of
    // the key looked up in Reached(), so a copy would make every node look unreached.
    const BuildUnderTest& build = _content.Builds()[buildIndex];
    std::ostringstream out;
    out << "digraph \"" << Escape(build.file, true) << "\" {\n"
        << "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#e8f4e8\", "
           "fontname=\"sans\", fontsize=10];\n";
    for (const auto& node : build.graph->nodes) {
        // Notes are tested before reached nodes in the colour choice below, so a note is yellow
        // either way and is not shown as missed. A reached node adds no colour and keeps the green
        // default set above.
        const bool note = node->As<Dialogue::NoteNode>() != nullptr;
        const bool reached = _coverage.Reached().count({&build, node->id}) > 0;
        out << "  \"" << Escape(node->id, true) << "\" [label=\"" << Escape(Label(*node), true)
            << "\""
            << (note      ? ", fillcolor=\"#f4f4d0\""
                : reached ? ""
                          : ", fillcolor=\"#f4a0a0\"")
            << "];\n";
        // Each output port gives at most one edge, to its first connected node; an unconnected
        // port gives none. The port's name labels the edge, except for the plain "output", which
        // would only add clutter.
        for (const Dialogue::Port* port : node->Outputs()) {
            if (const Dialogue::BaseNode* to = port->FirstConnectedNode()) {
                out << "  \"" << Escape(node->id, true) << "\" -> \"" << Escape(to->id, true)
                    << "\" [label=\"" << Escape(port->Name() == "output" ? "" : port->Name(), true)
                    << "\", fontsize=8];\n";
            }
        }
    }
    out << "}\n";
    return out.str();
}

std::string Report::Html(const std::string& dot) const {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Story coverage</title>\n"
           "<style>body{font-family:sans-serif;margin:2em}pre{background:#f6f6f6;padding:1em}"
           ".unreached{background:#f4a0a0}svg{max-width:100%;height:auto}</style></head><body>\n"
           "<h1>Story coverage</h1>\n<pre>"
        << ForHtml(Summary()) << "</pre>\n";
    // Set by the first build that is drawn, and decides whether the note at the end of the page
    // appears. Builds are tried one by one, so a page can mix drawings and lists.
    bool drawn = false;
    for (std::size_t i = 0; i < _content.Builds().size(); ++i) {
        const BuildUnderTest& build = _content.Builds()[i];
        out << "<h2>" << ForHtml(build.file) << "</h2>\n";
        std::string svg = DrawSvg(dot, DotGraph(i));
        if (!svg.empty()) {
            drawn = true;
            // The drawing is markup already and goes in unescaped, unlike the other text on the
            // page.
            out << svg << "\n";
            continue;
        }
        out << "<ul>\n";
        for (const auto& node : build.graph->nodes) {
            // The same lookup as in DotGraph, with notes again left unmarked, so the list and the
            // drawing agree on what was missed.
            const bool reached = _coverage.Reached().count({&build, node->id}) > 0;
            out << "<li"
                << (reached || node->As<Dialogue::NoteNode>() ? "" : " class=\"unreached\"") << ">"
                << ForHtml(Label(*node)) << "</li>\n";
        }
        out << "</ul>\n";
    }
    if (!drawn) {
        out << "<p>The graphs are listed, not drawn: Graphviz's <code>dot</code> was not found. "
               "Unreached nodes are marked.</p>\n";
    }
    out << "</body></html>\n";
    return out.str();
}

}  // namespace Qa
