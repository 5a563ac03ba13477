// Reading the ids from the packed builds' JSON, and the record's text form.
#include "pack/NodeIdRecord.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pack/ContentFolder.h"

namespace Pack {

// Bundles are visited in name order and their assets in path order. Because emplace keeps an
// existing entry, an id found in two files stays with the first file visited.
NodeIdRecord NodeIdRecord::Of(const ContentFolder& folder) {
    NodeIdRecord record;
    for (const auto& [name, bundle] : folder.Bundles()) {
        for (const SourceAsset& asset : bundle.assets) {
            if (asset.kind != Content::AssetKind::StoryBuild) {
                continue;
            }
            // With exceptions turned off, malformed JSON gives a discarded value that is not an
            // object, so the next test skips it.
            const nlohmann::json build = nlohmann::json::parse(asset.bytes, nullptr, false);
            if (!build.is_object() || !build.contains("nodes") || !build["nodes"].is_array()) {
                continue;  // the checks have said why
            }
            const std::string file =
                name + "/" + (asset.authoredPath.empty() ? asset.path : asset.authoredPath);
            for (const nlohmann::json& node : build["nodes"]) {
                if (node.is_object() && node.contains("id") && node["id"].is_string()) {
                    record._files.emplace(node["id"].get<std::string>(), file);
                }
            }
        }
    }
    return record;
}

NodeIdRecord NodeIdRecord::Read(const std::filesystem::path& output) {
    NodeIdRecord record;
    // When there is no record to open, the stream starts out failed, the loop body does not run
    // and the record stays empty.
    std::ifstream in(output / kFileName);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        // The first tab ends the id and the rest of the line is the file. A line with no tab, or
        // with nothing before it, is skipped.
        if (tab != std::string::npos && tab > 0) {
            record._files.emplace(line.substr(0, tab), line.substr(tab + 1));
        }
    }
    return record;
}

std::vector<Dialogue::ContentProblem> NodeIdRecord::Dropped(const NodeIdRecord& earlier) const {
    std::vector<Dialogue::ContentProblem> problems;
    for (const auto& [id, file] : earlier._files) {
        // Only the id is compared, so a node that moved to another file does not count as dropped.
        if (!_files.count(id)) {
            problems.push_back({Dialogue::ContentProblem::Severity::Warning, file, id,
                                "the last pack had this node and this one drops it: a player "
                                "saved on it starts the build again from its start"});
        }
    }
    return problems;
}

std::string NodeIdRecord::ToText() const {
    std::ostringstream text;
    // The map's order makes the text depend on the entries alone, so the same ids and files give
    // the same bytes and WriteIfChanged leaves the file as it is.
    for (const auto& [id, file] : _files) {
        text << id << '\t' << file << '\n';
    }
    return text.str();
}

}  // namespace Pack
