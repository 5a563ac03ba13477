// Where player documents live. A document is kept as pieces so that an update rewrites only the
// parts it touches: the root piece (the top-level members that are not lists, except "seasons"),
// one piece per top-level list (purchases, transactions, ...: large, and rarely changed), one
// piece per season (its members except "episodes") and one piece per episode. Pieces are JSON
// texts; the store does not look inside them.
//
// The interface is small on purpose: an embedded SQLite file is the default, and a server for
// many machines can keep the same pieces in a distributed database instead.
#pragma once

#include <compare>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace EncoreServer {

// Root: both empty. Top-level list: season empty, episode the member's name. Season piece:
// season set, episode empty. Episode piece: both set.
struct PieceKey {
    std::string season;
    std::string episode;

    static PieceKey Root() { return {}; }
    static PieceKey RootMember(std::string name) { return {{}, std::move(name)}; }
    static PieceKey Season(std::string s) { return {std::move(s), {}}; }
    static PieceKey Episode(std::string s, std::string e) { return {std::move(s), std::move(e)}; }
    bool IsRoot() const { return season.empty() && episode.empty(); }
    bool IsRootMember() const { return season.empty() && !episode.empty(); }
    bool IsSeason() const { return !season.empty() && episode.empty(); }
    auto operator<=>(const PieceKey&) const = default;
};

struct Piece {
    PieceKey key;
    std::string body;
};

// A removal of a group of pieces: the whole document, every season, one season with its episodes,
// or only the episodes of one season.
struct PieceErase {
    enum class Scope { Document, AllSeasons, Season, EpisodesOf };
    Scope scope;
    std::string season;

    bool Covers(const PieceKey& key) const;
};

enum class Precondition { None, MustExist, MustNotExist };

// One atomic change of one document: erases first, then puts (replacing pieces of the same key).
struct DocumentWrite {
    std::string id;
    Precondition precondition = Precondition::None;
    std::vector<PieceErase> erases;
    std::vector<Piece> puts;
};

enum class WriteOutcome { Written, PreconditionFailed, Failed };

// A piece with the position at which it was first written, as a store reads it back.
struct PositionedPiece {
    Piece piece;
    long long pos = 0;
};
// Puts a document's pieces in the order ReadDocument answers them (below).
void SortForAssembly(std::vector<PositionedPiece>& rows);

// While it lives, other edits of one document wait for it (DocumentStore::Hold).
class DocumentHold {
public:
    virtual ~DocumentHold() = default;
};

template <typename T>
struct StoreResult {
    T value{};
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
};

class DocumentStore {
public:
    virtual ~DocumentStore() = default;

    // Whether the document has its root piece.
    virtual StoreResult<bool> Exists(std::string_view id) = 0;
    // The body of one piece; `found` false when there is none.
    struct Found {
        bool found = false;
        std::string body;
    };
    virtual StoreResult<Found> ReadPiece(std::string_view id, const PieceKey& key) = 0;
    // Every piece of the document: the root first, then the top-level lists, then each season
    // piece followed by its episodes; lists, seasons and episodes in the order they were first
    // written. Empty when absent.
    virtual StoreResult<std::vector<Piece>> ReadDocument(std::string_view id) = 0;
    // Applies `write` atomically. Returns Written only once the change is stored durably (it
    // survives the process being killed); PreconditionFailed changes nothing.
    virtual WriteOutcome Write(const DocumentWrite& write, std::string& error) = 0;
    // Keeps every other holder of document `id` waiting, in any process that shares the store,
    // until the hold goes: an edit holds its document from its first read to its stored write,
    // so that no change made meanwhile is lost. Null with `error` set when the store cannot
    // give one. A store that belongs to one process, whose edits of one document already run one
    // after another, gives a hold that does nothing.
    virtual std::unique_ptr<DocumentHold> Hold(std::string_view id, std::string& error);
};

}  // namespace EncoreServer
