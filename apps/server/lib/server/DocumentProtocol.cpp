/*
 * Answers create, read, update and delete requests on documents addressed by id. The text
 * overloads parse the body, answer 400 when that fails, and pass the parsed request to the
 * overload that does the work. Create and Update check their input first, then take the document
 * through Take, build the change in a DocumentEdit and store it in one write whose precondition
 * states whether the document must exist. Delete writes an erase directly, and Read takes no lock.
 * Answers that carry the document are read back from the store by DocumentAnswer.
 */
#include "server/DocumentProtocol.h"

#include "server/DocumentEdit.h"
#include "server/DocumentSchema.h"
#include "server/DocumentText.h"

namespace EncoreServer {

namespace {

// Empty segments are kept: "a..b" gives "a", "" and "b", and an empty path gives one empty
// segment. The schema refuses an empty key, so such paths fail in CheckChange instead of being
// quietly shortened.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        segments.push_back(path.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) {
            return segments;
        }
        start = dot + 1;
    }
}

Answer StoreFailure(const std::string& error) {
    return Answer::Error(500, error);
}

}  // namespace

// An "id" inside the document is dropped in favour of the given one, so a created document carries
// the id it is stored under.
Json DocumentProtocol::WithId(const Json& document, const std::string& id) {
    Json result = Json::object();
    result["id"] = id;
    for (const auto& [key, value] : document.items()) {
        if (key != "id") {
            result[key] = value;
        }
    }
    return result;
}

// The store's hold first: a thread that holds a document never waits for a lock of this process,
// which another process's holder could be waiting behind.
DocumentProtocol::Exclusive DocumentProtocol::Take(const std::string& id, std::string& error) {
    // The local lock is taken only once the store's hold is granted, so callers must test the
    // result before going on. Members are destroyed in reverse order, which releases the local
    // lock before the hold.
    Exclusive exclusive;
    exclusive.hold = _store.Hold(id, error);
    if (exclusive.hold) {
        exclusive.local = std::unique_lock(_locks.For(id));
    }
    return exclusive;
}

Json DocumentProtocol::NewDocument(const std::string& id) const {
    return WithId(_settings.newDocument, id);
}

Answer DocumentProtocol::DocumentAnswer(const std::string& id) {
    auto pieces = _store.ReadDocument(id);
    if (!pieces.Ok()) {
        return StoreFailure("database read failed: " + pieces.error);
    }
    // A document with no pieces does not exist, since a stored one has at least its root.
    if (pieces.value.empty()) {
        return Answer::Error(404, "no document for id \"" + id + "\"");
    }
    return Answer::Json(DocumentText::Envelope(pieces.value));
}

std::string DocumentProtocol::CheckChange(const RequestBody& request, const std::string& path,
                                          const Json& value, Change& change) {
    change.path = SplitPath(path);
    Shape shape = Shape::Document;
    // Walks the schema along the path, starting at the top-level record. "seasons.s1.music" goes
    // from Document to SeasonMap, Season and Text, and the value is then validated as a Text.
    // "diamonds.x" fails at its second segment, because an Integer holds no members.
    for (size_t i = 0; i < change.path.size(); ++i) {
        if (!DocumentSchema::IsContainer(shape)) {
            return "path \"" + path + "\" runs through a value that is not an object";
        }
        const ChildShape child = DocumentSchema::Child(shape, change.path[i]);
        if (!child.shape) {
            return "path \"" + path + "\": " + child.error;
        }
        shape = *child.shape;
    }
    if (auto error = DocumentSchema::Validate(shape, value, path); !error.empty()) {
        return error;
    }
    // Create overrides a differing id, but here it is refused: storing it would make the document
    // contradict the key it is kept under.
    if (path == "id" && value != request.id) {
        return "\"id\" in the data differs from the request's id";
    }
    change.value = value;
    return {};
}

std::string DocumentProtocol::CheckChanges(const RequestBody& request,
                                           std::vector<Change>& changes) {
    if (!request.data || !request.data->is_object()) {
        return "\"data\" must be an object of changed fields";
    }
    // An empty object passes with no changes. The update then still runs the refill rules and
    // stores their result.
    for (const auto& [path, value] : request.data->items()) {
        Change change;
        if (auto error = CheckChange(request, path, value, change); !error.empty()) {
            return error;
        }
        changes.push_back(std::move(change));
    }
    return {};
}

Answer DocumentProtocol::Create(std::string_view text) {
    RequestBody::Parsed parsed = RequestBody::Parse(text, _depthLimit);
    return parsed.error.empty() ? Create(parsed.body) : Answer::Error(400, parsed.error);
}

Answer DocumentProtocol::Read(std::string_view text) {
    RequestBody::Parsed parsed = RequestBody::Parse(text, _depthLimit);
    return parsed.error.empty() ? Read(parsed.body) : Answer::Error(400, parsed.error);
}

Answer DocumentProtocol::Update(std::string_view text) {
    RequestBody::Parsed parsed = RequestBody::Parse(text, _depthLimit);
    return parsed.error.empty() ? Update(parsed.body) : Answer::Error(400, parsed.error);
}

Answer DocumentProtocol::Delete(std::string_view text) {
    RequestBody::Parsed parsed = RequestBody::Parse(text, _depthLimit);
    return parsed.error.empty() ? Delete(parsed.body) : Answer::Error(400, parsed.error);
}

Answer DocumentProtocol::Create(const RequestBody& request, bool* created) {
    if (created) {
        *created = false;
    }
    Json document;
    // Absent and null data mean the same: the document starts from the configured template.
    if (request.data && !request.data->is_null()) {
        if (auto error = DocumentSchema::Validate(Shape::Document, *request.data, "");
            !error.empty()) {
            return Answer::Error(400, error);
        }
        document = WithId(*request.data, request.id);
        // The local document's timers are the game's: a created document may not bring a refill
        // that is already due.
        _rules.GuardTimers(RefillRules::Nothing(), document, _clock.Now());
    } else {
        document = NewDocument(request.id);
    }
    std::string unheld;
    const Exclusive exclusive = Take(request.id, unheld);
    if (!exclusive) {
        return StoreFailure("database write failed: " + unheld);
    }
    // No Begin is needed here: the MustNotExist precondition lets the store decide whether the
    // document is new, without a read beforehand.
    DocumentEdit edit(_store, request.id);
    edit.StartNew(std::move(document));
    std::string error;
    const WriteOutcome outcome = _store.Write(edit.Finish(Precondition::MustNotExist), error);
    if (outcome == WriteOutcome::Failed) {
        return StoreFailure(error);
    }
    // An existing document is kept as it is: a repeated create (a retry) must not lose progress.
    const bool written = outcome == WriteOutcome::Written;
    if (created) {
        *created = written;
    }
    // The document is still held while it is read back, so the answer shows the state this request
    // left or found, not one written by a later request.
    return request.boolResponse ? Answer::Bool(written) : DocumentAnswer(request.id);
}

Answer DocumentProtocol::Read(const RequestBody& request) {
    if (!request.boolResponse) {
        return DocumentAnswer(request.id);
    }
    // A yes-or-no answer needs only the existence check, so the pieces are not read or assembled.
    auto exists = _store.Exists(request.id);
    return exists.Ok() ? Answer::Bool(exists.value)
                       : StoreFailure("database read failed: " + exists.error);
}

Answer DocumentProtocol::Update(const RequestBody& request, bool* created) {
    if (created) {
        *created = false;
    }
    std::vector<Change> changes;
    if (auto error = CheckChanges(request, changes); !error.empty()) {
        return Answer::Error(400, error);
    }
    std::string unheld;
    const Exclusive exclusive = Take(request.id, unheld);
    if (!exclusive) {
        return StoreFailure("database write failed: " + unheld);
    }
    DocumentEdit edit(_store, request.id);
    auto exists = edit.Begin();
    if (!exists.Ok()) {
        return StoreFailure(exists.error);
    }
    if (!exists.value && !request.insert) {
        return Answer::Error(404, "no document for id \"" + request.id + "\"");
    }
    // Begin found no root, so the template becomes the base and the changes are applied on top of
    // it. The write below then requires that the document still does not exist.
    if (!exists.value) {
        edit.StartNew(NewDocument(request.id));
    }
    // Has to be taken before the changes are applied, because GuardTimers compares the edited root
    // with this earlier state.
    const RefillRules::Stored before = _rules.Remember(edit.Root());
    // Changes apply in the order the data lists them, so with overlapping paths the later one
    // wins. They stay in memory until the write, so an error here leaves the stored document as it
    // was.
    for (Change& change : changes) {
        if (auto error = edit.Set(change.path, std::move(change.value)); !error.empty()) {
            return Answer::Error(400, error);
        }
    }
    const TimePoint now = _clock.Now();
    const bool guarded = _rules.GuardTimers(before, edit.Root(), now);
    // Apply stands first on purpose: with the operands swapped, a guarded timer would
    // short-circuit the condition and the refill would be skipped. Both work on the root through a
    // plain reference, which does not mark the piece as changed, so TouchRoot is needed for their
    // result to be written.
    if (_rules.Apply(edit.Root(), now) || guarded) {
        edit.TouchRoot();
    }
    std::string error;
    const auto precondition = exists.value ? Precondition::MustExist : Precondition::MustNotExist;
    const WriteOutcome outcome = _store.Write(edit.Finish(precondition), error);
    // An unmet precondition counts as a failure here, unlike in Create and Delete, because the
    // changes were computed from a state that no longer holds.
    if (outcome != WriteOutcome::Written) {
        return StoreFailure(outcome == WriteOutcome::Failed ? error : "document changed meanwhile");
    }
    if (created) {
        *created = !exists.value;
    }
    return request.boolResponse ? Answer::Bool(true) : DocumentAnswer(request.id);
}

Answer DocumentProtocol::Delete(const RequestBody& request, bool* deleted) {
    if (deleted) {
        *deleted = false;
    }
    std::string unheld;
    const Exclusive exclusive = Take(request.id, unheld);
    if (!exclusive) {
        return StoreFailure("database write failed: " + unheld);
    }
    DocumentWrite write;
    write.id = request.id;
    write.precondition = Precondition::MustExist;
    write.erases.push_back({PieceErase::Scope::Document, {}});
    std::string error;
    const WriteOutcome outcome = _store.Write(write, error);
    if (outcome == WriteOutcome::Failed) {
        return StoreFailure(error);
    }
    if (deleted) {
        *deleted = outcome == WriteOutcome::Written;
    }
    // Deleting a document that does not exist is not an error: the precondition is unmet, nothing
    // is written and the answer is false.
    return Answer::Bool(outcome == WriteOutcome::Written);
}

}  // namespace EncoreServer
