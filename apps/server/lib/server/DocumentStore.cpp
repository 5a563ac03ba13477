#include "server/DocumentStore.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace EncoreServer {

bool PieceErase::Covers(const PieceKey& key) const {
    switch (scope) {
        case Scope::Document:
            return true;
        case Scope::AllSeasons:
            return !key.season.empty();
        case Scope::Season:
            return key.season == season;
        case Scope::EpisodesOf:
            return key.season == season && !key.episode.empty();
    }
    return false;
}

// Root first, then top-level lists, then seasons, each followed by its episodes; by position.
void SortForAssembly(std::vector<PositionedPiece>& rows) {
    std::unordered_map<std::string, long long> seasonPos;
    for (const PositionedPiece& r : rows) {
        if (r.piece.key.IsSeason()) {
            seasonPos[r.piece.key.season] = r.pos;
        }
    }
    auto rank = [&](const PositionedPiece& r) {
        if (r.piece.key.season.empty()) {
            const auto first = std::numeric_limits<long long>::min();
            return std::pair{first, r.piece.key.IsRoot() ? first : r.pos};
        }
        auto it = seasonPos.find(r.piece.key.season);
        const auto s = it == seasonPos.end() ? std::numeric_limits<long long>::max() : it->second;
        return std::pair{s, r.piece.key.episode.empty() ? -1LL : r.pos};
    };
    std::sort(rows.begin(), rows.end(), [&](const PositionedPiece& a, const PositionedPiece& b) {
        const auto ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a.piece.key < b.piece.key;
    });
}

std::unique_ptr<DocumentHold> DocumentStore::Hold(std::string_view, std::string&) {
    return std::make_unique<DocumentHold>();
}

}  // namespace EncoreServer
