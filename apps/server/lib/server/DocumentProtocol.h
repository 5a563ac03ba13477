// The user-document endpoints: /create, /read, /update and /delete, each given the request body
// text and giving the answer. Requests for one document run one after another (a lock per
// document from the first read to the stored write, and the store's hold against other
// processes sharing the store); different documents run in parallel.
//
// Every change is checked completely (envelope, paths, value types) before the document is
// locked, so a refused request never changes anything.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/Answer.h"
#include "server/Clock.h"
#include "server/DocumentStore.h"
#include "server/KeyedLocks.h"
#include "server/RefillRules.h"
#include "server/RequestBody.h"
#include "server/Settings.h"

namespace EncoreServer {

class DocumentProtocol {
public:
    DocumentProtocol(DocumentStore& store, const Clock& clock, const Settings& settings,
                     int depthLimit)
        : _store(store),
          _clock(clock),
          _settings(settings),
          _rules(settings.refill),
          _depthLimit(depthLimit) {}

    // Each takes the request body's text, or the body parsed (RequestBody::Parse). `changed`,
    // when given, is set to whether a document was created (Create; Update with "insert") or
    // deleted (Delete).
    Answer Create(std::string_view body);
    Answer Read(std::string_view body);
    Answer Update(std::string_view body);
    Answer Delete(std::string_view body);
    Answer Create(const RequestBody& request, bool* created = nullptr);
    Answer Read(const RequestBody& request);
    Answer Update(const RequestBody& request, bool* created = nullptr);
    Answer Delete(const RequestBody& request, bool* deleted = nullptr);

private:
    struct Change {
        std::vector<std::string> path;
        Json value;
    };

    // A document to one request alone: held in the store (against other processes sharing it),
    // then locked in this process. Empty when the store cannot hold it.
    struct Exclusive {
        std::unique_ptr<DocumentHold> hold;
        std::unique_lock<std::mutex> local;
        explicit operator bool() const { return hold != nullptr; }
    };
    Exclusive Take(const std::string& id, std::string& error);

    // Splits the changed-fields document into checked changes; the error says what is wrong.
    static std::string CheckChanges(const RequestBody& request, std::vector<Change>& changes);
    static std::string CheckChange(const RequestBody& request, const std::string& path,
                                   const Json& value, Change& change);
    // The whole stored document as {"data": …}, or 404 when there is none.
    Answer DocumentAnswer(const std::string& id);
    // The document of an account that brings no progress of its own.
    Json NewDocument(const std::string& id) const;
    static Json WithId(const Json& document, const std::string& id);

    DocumentStore& _store;
    const Clock& _clock;
    const Settings& _settings;
    RefillRules _rules;
    int _depthLimit;
    KeyedLocks _locks;
};

}  // namespace EncoreServer
