// Turns the stored pieces of a document back into the whole document's JSON text, without
// parsing them: pieces are joined as text, so a read costs a copy rather than a parse.
//
// Every season of the result has an "episodes" object (empty when the season has no episode
// pieces), and "seasons" is always present: the game creates both empty when they are missing,
// so this changes nothing it reads.
#pragma once

#include <string>
#include <vector>

#include "server/DocumentStore.h"

namespace EncoreServer {

class DocumentText {
public:
    // `pieces` in the store's order (root first, each season followed by its episodes).
    static std::string Assemble(const std::vector<Piece>& pieces);
    // {"data": <document>} as the read and update answers carry it.
    static std::string Envelope(const std::vector<Piece>& pieces);

private:
    static void AppendDocument(std::string& out, const std::vector<Piece>& pieces);
};

}  // namespace EncoreServer
