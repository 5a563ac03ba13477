// Member names written straight into JSON text (the pieces of a document joined without a
// parse) are quoted and escaped exactly as the JSON library writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/DocumentText.h"
#include "server/JsonText.h"

namespace ServerTests {
namespace {

using EncoreServer::DocumentText;
using EncoreServer::Json;
using EncoreServer::JsonText;
using EncoreServer::Piece;
using EncoreServer::PieceKey;

// Names that are easy to get wrong when quoting: empty, with a quote, a backslash, a slash, the
// DEL character or UTF-8 beyond ASCII, and one for each control character.
std::vector<std::string> AwkwardNames() {
    std::vector<std::string> names = {"",
                                      "episode 3",
                                      "say \"hi\"",
                                      "back\\slash",
                                      "a/b",
                                      "\x7f",
                                      "saison \xc3\xa9t\xc3\xa9 \xe2\x9c\x93"};
    // JSON requires characters below 0x20 to be escaped. The string is built from a count and a
    // character so that c = 0 puts a real NUL in the middle instead of ending the text.
    for (int c = 0; c < 0x20; ++c) {
        names.push_back("before" + std::string(1, char(c)) + "after");
    }
    return names;
}

TEST(JsonText, AppendStringWritesWhatTheLibraryWrites) {
    for (const std::string& name : AwkwardNames()) {
        // Starting from "x" shows that the call appends and keeps what is already in the buffer.
        std::string out = "x";
        JsonText::AppendString(out, name);
        EXPECT_EQ(out, "x" + Json(name).dump()) << Json(name).dump();
    }
}

TEST(JsonText, AssembledDocumentKeepsAwkwardSeasonAndEpisodeNames) {
    for (const std::string& name : AwkwardNames()) {
        if (name.empty()) {
            continue;  // an empty season is the document's root
        }
        // The same name serves as season and as episode, so both places where a name is written
        // into the text are covered.
        const std::vector<Piece> pieces = {{PieceKey::Root(), "{\"diamonds\":1}"},
                                           {PieceKey::Season(name), "{\"Name\":\"Mira\"}"},
                                           {PieceKey::Episode(name, name), "{\"markers\":{}}"}};
        // A name escaped wrongly can break the whole text; parsing without exceptions then gives a
        // discarded value, and the next check reports which name did it.
        const Json doc = Json::parse(DocumentText::Assemble(pieces), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << Json(name).dump();
        const Json season = doc.at("seasons").value(name, Json());
        EXPECT_EQ(season.value("Name", ""), "Mira") << Json(name).dump();
        // The lookup uses the raw name, so it succeeds only if escaping and parsing together give
        // back the same bytes.
        EXPECT_TRUE(season.value("episodes", Json::object()).contains(name)) << Json(name).dump();
    }
}

}  // namespace
}  // namespace ServerTests
