// One change of one stored document, built up in memory and turned into a single DocumentWrite.
// Pieces are loaded from the store only when a path reaches them, so an update of a few members
// reads and rewrites a few small pieces rather than the whole document.
//
// The caller must hold the document's lock from Begin until the write is stored, and must have
// checked every path and value against DocumentSchema first.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/DocumentStore.h"
#include "server/JsonText.h"

namespace EncoreServer {

class DocumentEdit {
public:
    DocumentEdit(DocumentStore& store, std::string id) : _store(store), _id(std::move(id)) {}

    // Loads the root piece. The value is false when the document does not exist.
    StoreResult<bool> Begin();
    // Starts a document that does not exist yet from a whole document `document` (an object);
    // its "seasons" are split into pieces.
    void StartNew(Json document);

    // Replaces what is at `path` (members of the root) with `value`, creating objects on the
    // way. Empty on success; otherwise a store failure or a path through a non-object.
    std::string Set(const std::vector<std::string>& path, Json value);

    // The root piece: every top-level member except "seasons". Valid after Begin or StartNew.
    Json& Root() { return *_pieces.at(PieceKey::Root()).value; }
    void TouchRoot() { _pieces.at(PieceKey::Root()).dirty = true; }

    // The accumulated change, erases first, for DocumentStore::Write.
    DocumentWrite Finish(Precondition precondition);

private:
    struct Loaded {
        std::optional<Json> value;  // none: the piece does not exist
        bool dirty = false;
    };

    // The piece at `key`, loaded on first use (null when a store read failed: see `_error`).
    Loaded* Get(const PieceKey& key);
    void Put(const PieceKey& key, Json value);
    void Erase(PieceErase erase);
    void PutSeason(const std::string& season, Json value);
    void PutEpisodes(const std::string& season, Json episodes);
    // The piece at `key`, created empty when missing. Exist leaves an existing piece unwritten;
    // Modify marks it for writing because the caller changes it.
    enum class Touch { Exist, Modify };
    Json* EnsurePiece(const PieceKey& key, Touch touch);
    std::string SetInside(Json& target, const std::vector<std::string>& path, size_t from,
                          Json value);

    DocumentStore& _store;
    std::string _id;
    std::map<PieceKey, Loaded> _pieces;
    std::vector<PieceErase> _erases;
    std::string _error;
};

}  // namespace EncoreServer
