#include "server/DocumentStore.h"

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

}  // namespace EncoreServer
