/*
 * Keeps a JSON document as separate root, list, season and episode pieces and gathers changes to
 * them in a map until Finish turns that map into one write. Begin or StartNew has to come first,
 * because Root() expects the root piece to be in the map. Set routes a path to the piece that
 * holds its target: a whole piece is replaced through Put without being read, while a deeper
 * change loads the piece through EnsurePiece and descends with SetInside. The erase list is shared
 * state too: Get consults it so that content already marked as erased is not read back from the
 * store.
 */
#include "server/DocumentEdit.h"

#include <algorithm>

#include "server/DocumentSchema.h"

namespace EncoreServer {

namespace {

constexpr const char* Seasons = "seasons";
constexpr const char* Episodes = "episodes";

// `value` without member `name`, and that member (null when absent).
Json TakeMember(Json& value, const char* name) {
    // A value that is not an object also yields null, so callers test the result with is_object()
    // before using it.
    if (!value.is_object() || !value.contains(name)) {
        return nullptr;
    }
    Json taken = std::move(value[name]);
    // The move alone would leave the member in place holding null, and the remainder would be
    // stored with it.
    value.erase(name);
    return taken;
}

// Top-level lists are pieces of their own: they are the largest root members and rarely change.
bool IsListMember(const std::string& name) {
    // A name the schema refuses has no shape, which equals neither list shape, so it counts as not
    // being a list.
    const ChildShape child = DocumentSchema::Child(Shape::Document, name);
    return child.shape == Shape::TextList || child.shape == Shape::PurchaseList;
}

}  // namespace

StoreResult<bool> DocumentEdit::Begin() {
    StoreResult<bool> result;
    Loaded* root = Get(PieceKey::Root());
    if (!root) {
        result.error = _error;
        return result;
    }
    // The root piece stands for the whole document: StartNew puts one even when it has no members,
    // so a missing root means there is no document.
    result.value = root->value.has_value();
    return result;
}

void DocumentEdit::StartNew(Json document) {
    Json seasons = TakeMember(document, Seasons);
    Json root = Json::object();
    for (auto& [name, value] : document.items()) {
        if (IsListMember(name)) {
            Put(PieceKey::RootMember(name), std::move(value));
        } else {
            root[name] = std::move(value);
        }
    }
    // This also replaces the empty entry that Begin leaves in the map for a document that does not
    // exist.
    Put(PieceKey::Root(), std::move(root));
    if (seasons.is_object()) {
        for (auto& [season, value] : seasons.items()) {
            PutSeason(season, std::move(value));
        }
    }
}

DocumentEdit::Loaded* DocumentEdit::Get(const PieceKey& key) {
    if (auto it = _pieces.find(key); it != _pieces.end()) {
        return &it->second;
    }
    Loaded loaded;
    // The store still holds erased pieces until the write runs, so a covered key is treated as
    // missing instead of being read.
    const bool erased = std::any_of(_erases.begin(), _erases.end(),
                                    [&](const PieceErase& e) { return e.Covers(key); });
    if (!erased) {
        auto stored = _store.ReadPiece(_id, key);
        if (!stored.Ok()) {
            _error = "database read failed: " + stored.error;
            return nullptr;
        }
        if (stored.value.found) {
            loaded.value = Json::parse(stored.value.body, nullptr, false);
            // Pieces that are root members hold lists or null, so only the other pieces have to be
            // objects.
            if (loaded.value->is_discarded() ||
                (!key.IsRootMember() && !loaded.value->is_object())) {
                _error = "stored document piece is damaged";
                return nullptr;
            }
        }
    }
    // A missing piece is cached as well, which spares a second read. Entries of a std::map stay
    // where they are when others are added, so the returned pointer remains valid.
    return &_pieces.emplace(key, std::move(loaded)).first->second;
}

void DocumentEdit::Put(const PieceKey& key, Json value) {
    _pieces[key] = Loaded{std::move(value), true};
}

void DocumentEdit::Erase(PieceErase erase) {
    // Entries are reset rather than removed, so they count as known to be absent. A Put made after
    // this call still takes effect, because the erases go before the puts in the write.
    for (auto& [key, loaded] : _pieces) {
        if (erase.Covers(key)) {
            loaded = Loaded{};  // gone from the store once the erase runs; nothing to write
        }
    }
    _erases.push_back(std::move(erase));
}

void DocumentEdit::PutEpisodes(const std::string& season, Json episodes) {
    if (!episodes.is_object()) {
        return;
    }
    for (auto& [episode, value] : episodes.items()) {
        Put(PieceKey::Episode(season, episode), std::move(value));
    }
}

void DocumentEdit::PutSeason(const std::string& season, Json value) {
    // The erase has to come before the puts: it resets the cached entries it covers and would
    // discard the new season with them.
    Erase({PieceErase::Scope::Season, season});
    Json episodes = TakeMember(value, Episodes);
    Put(PieceKey::Season(season), std::move(value));
    PutEpisodes(season, std::move(episodes));
}

Json* DocumentEdit::EnsurePiece(const PieceKey& key, Touch touch) {
    Loaded* loaded = Get(key);
    if (!loaded) {
        return nullptr;
    }
    if (!loaded->value) {
        loaded->value = Json::object();
        loaded->dirty = true;
    }
    // The flag is only ever raised, so an Exist access after a Modify does not cancel the pending
    // write.
    loaded->dirty = loaded->dirty || touch == Touch::Modify;
    return &*loaded->value;
}

std::string DocumentEdit::SetInside(Json& target, const std::vector<std::string>& path, size_t from,
                                    Json value) {
    Json* at = &target;
    // Stops one segment short, since the last one names the member to assign. For
    // "seasons.s1.episodes.e1.markers.m" Set passes 4, so the loop steps into "markers" and the
    // assignment below writes "m".
    for (size_t i = from; i + 1 < path.size(); ++i) {
        Json& next = (*at)[path[i]];
        if (next.is_null()) {
            next = Json::object();  // a missing (or null) container is created on the way
        }
        if (!next.is_object()) {
            return "path \"" + path[i] + "\" runs through a value that is not an object";
        }
        at = &next;
    }
    (*at)[path.back()] = std::move(value);
    return {};
}

std::string DocumentEdit::Set(const std::vector<std::string>& path, Json value) {
    if (path.empty()) {
        return "empty path";
    }
    if (path.size() == 1 && IsListMember(path[0])) {
        Put(PieceKey::RootMember(path[0]), std::move(value));
        return {};
    }
    if (path[0] != Seasons) {
        Json* root = EnsurePiece(PieceKey::Root(), Touch::Modify);
        return root ? SetInside(*root, path, 0, std::move(value)) : _error;
    }
    if (path.size() == 1) {
        Erase({PieceErase::Scope::AllSeasons, {}});
        for (auto& [season, v] : value.items()) {
            PutSeason(season, std::move(v));
        }
        return {};
    }
    const std::string& season = path[1];
    if (path.size() == 2) {
        PutSeason(season, std::move(value));
        return {};
    }
    // An episode of a season that does not exist yet brings the season into being.
    const Touch seasonTouch = path[2] == Episodes ? Touch::Exist : Touch::Modify;
    Json* seasonPiece = EnsurePiece(PieceKey::Season(season), seasonTouch);
    if (!seasonPiece) {
        return _error;
    }
    if (path[2] != Episodes) {
        return SetInside(*seasonPiece, path, 2, std::move(value));
    }
    if (path.size() == 3) {
        // Setting the episodes to {} removes them all: the erase is recorded and nothing is put
        // back.
        Erase({PieceErase::Scope::EpisodesOf, season});
        PutEpisodes(season, std::move(value));
        return {};
    }
    const PieceKey episode = PieceKey::Episode(season, path[3]);
    if (path.size() == 4) {
        Put(episode, std::move(value));
        return {};
    }
    Json* episodePiece = EnsurePiece(episode, Touch::Modify);
    return episodePiece ? SetInside(*episodePiece, path, 4, std::move(value)) : _error;
}

DocumentWrite DocumentEdit::Finish(Precondition precondition) {
    DocumentWrite write;
    write.id = _id;
    write.precondition = precondition;
    write.erases = std::move(_erases);
    // Pieces that were only read, and erased ones without a new value, produce no put. The erase
    // list has been moved out by now, so an edit is finished once.
    for (auto& [key, loaded] : _pieces) {
        if (loaded.dirty && loaded.value) {
            write.puts.push_back({key, JsonText::Dump(*loaded.value)});
        }
    }
    return write;
}

}  // namespace EncoreServer
