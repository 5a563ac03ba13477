#include "server/DocumentText.h"

#include "server/JsonText.h"

namespace EncoreServer {

namespace {

// Appends an object's text without its closing brace, then a comma when it had members, so that
// more members can follow.
void OpenObject(std::string& out, const std::string& body) {
    size_t end = body.find_last_of('}');
    if (body.empty() || end == std::string::npos) {
        out += '{';  // a damaged piece cannot be repaired here; keep the result valid JSON
        return;
    }
    out.append(body, 0, end);
    if (body.find_first_not_of(" \t\r\n{", 0) < end) {
        out += ',';
    }
}

void AppendKey(std::string& out, const std::string& key) {
    JsonText::AppendString(out, key);
    out += ':';
}

size_t AssembledSize(const std::vector<Piece>& pieces) {
    size_t total = 64;
    for (const Piece& p : pieces) {
        total += p.body.size() + p.key.season.size() + p.key.episode.size() + 32;
    }
    return total;
}

}  // namespace

std::string DocumentText::Assemble(const std::vector<Piece>& pieces) {
    std::string out;
    out.reserve(AssembledSize(pieces));
    AppendDocument(out, pieces);
    return out;
}

std::string DocumentText::Envelope(const std::vector<Piece>& pieces) {
    std::string out;
    out.reserve(AssembledSize(pieces) + 16);
    out += "{\"data\":";
    AppendDocument(out, pieces);
    out += '}';
    return out;
}

void DocumentText::AppendDocument(std::string& out, const std::vector<Piece>& pieces) {
    size_t i = 0;
    if (i < pieces.size() && pieces[i].key.IsRoot()) {
        OpenObject(out, pieces[i++].body);
    } else {
        out += '{';
    }
    for (; i < pieces.size() && pieces[i].key.IsRootMember(); ++i) {
        AppendKey(out, pieces[i].key.episode);
        out += pieces[i].body;
        out += ',';
    }
    out += "\"seasons\":{";
    bool firstSeason = true;
    while (i < pieces.size()) {
        const std::string& season = pieces[i].key.season;
        if (!firstSeason) {
            out += ',';
        }
        firstSeason = false;
        AppendKey(out, season);
        if (pieces[i].key.IsSeason()) {
            OpenObject(out, pieces[i++].body);
        } else {
            out += '{';
        }
        out += "\"episodes\":{";
        bool firstEpisode = true;
        for (; i < pieces.size() && pieces[i].key.season == season; ++i) {
            if (!firstEpisode) {
                out += ',';
            }
            firstEpisode = false;
            AppendKey(out, pieces[i].key.episode);
            out += pieces[i].body;
        }
        out += "}}";
    }
    out += "}}";
}

}  // namespace EncoreServer
