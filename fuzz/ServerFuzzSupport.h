// What the server's fuzz targets share: an in-memory document store (the protocol's logic without
// a database, so that each input starts from nothing and runs fast) and a check that aborts.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/DocumentStore.h"

namespace ServerFuzz {

// Unlike assert, this also checks in builds with NDEBUG, and the fuzzer reports the abort as a
// crash together with its input.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class MemoryStore final : public EncoreServer::DocumentStore {
public:
    using PieceKey = EncoreServer::PieceKey;

    EncoreServer::StoreResult<bool> Exists(std::string_view id) override {
        // A document exists exactly when its root piece is stored; other pieces alone do not
        // count, so a MustExist write over them is refused.
        return {_pieces.count({std::string(id), PieceKey::Root()}) > 0, {}};
    }
    EncoreServer::StoreResult<Found> ReadPiece(std::string_view id, const PieceKey& key) override {
        auto it = _pieces.find({std::string(id), key});
        return {it == _pieces.end() ? Found{} : Found{true, it->second}, {}};
    }
    EncoreServer::StoreResult<std::vector<EncoreServer::Piece>> ReadDocument(
        std::string_view id) override {
        EncoreServer::StoreResult<std::vector<EncoreServer::Piece>> result;
        // Walks the pieces of all documents and keeps those of this id, in key order; an unknown
        // id gives an empty list, not an error.
        for (const auto& [key, body] : _pieces) {
            if (key.first == id) {
                result.value.push_back({key.second, body});
            }
        }
        return result;
    }
    EncoreServer::WriteOutcome Write(const EncoreServer::DocumentWrite& write,
                                     std::string&) override {
        // Decided before anything changes, so a refused write leaves every piece as it was.
        const bool exists = Exists(write.id).value;
        if ((write.precondition == EncoreServer::Precondition::MustExist && !exists) ||
            (write.precondition == EncoreServer::Precondition::MustNotExist && exists)) {
            return EncoreServer::WriteOutcome::PreconditionFailed;
        }
        // Erases must run before puts: a piece that an erase covers and the same write puts again
        // ends with its new body, where the reverse order would lose it.
        for (const auto& erase : write.erases) {
            std::erase_if(_pieces, [&](const auto& entry) {
                return entry.first.first == write.id && erase.Covers(entry.first.second);
            });
        }
        for (const auto& piece : write.puts) {
            _pieces[{write.id, piece.key}] = piece.body;
        }
        return EncoreServer::WriteOutcome::Written;
    }

private:
    std::map<std::pair<std::string, PieceKey>, std::string> _pieces;
};

}  // namespace ServerFuzz
