#include "backend/ServerObserver.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/NewInternetManager.h"
#include "backend/Options.h"
#include "backend/QueueElementRequest.h"
#include "backend/RequestBody.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/SetupTimerToken.h"
#include "data/StorageJsonWriter.h"
#include "data/TimeManager.h"

namespace {

// Ordered: the members of an update apply in the order written, as the backend applies them.
using Json = nlohmann::ordered_json;

std::string TextOf(const DataValue<NullableString>& holder) {
    return holder.Value().value_or("");
}

// The document of a whole-document answer ({"data": {...}}), or none.
std::optional<Json> DocumentOf(const std::string& answer) {
    Json envelope = Json::parse(answer, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object()) {
        return std::nullopt;
    }
    return std::move(envelope["data"]);
}

// Sets `value` at the dotted `path` of `document` as the backend applies an update: objects
// missing (or null) on the way are created; a path through any other value is left out, as the
// backend refuses it.
void SetAtPath(Json& document, std::string_view path, const Json& value) {
    Json* at = &document;
    for (size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
        Json& next = (*at)[std::string(path.substr(0, dot))];
        if (next.is_null()) {
            next = Json::object();
        }
        if (!next.is_object()) {
            return;
        }
        at = &next;
        path.remove_prefix(dot + 1);
    }
    (*at)[std::string(path)] = value;
}

void ApplyChanges(Json& document, const Json& changes) {
    for (const auto& [path, value] : changes.items()) {
        SetAtPath(document, path, value);
    }
}

std::optional<std::string> UpdateEndpoint() {
    const std::map<RequestType, std::string>& endpoints = GameCore::server().serverRequestTypeMap;
    const auto found = endpoints.find(RequestType::Update);
    return found == endpoints.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Applies, in queue order, the changed values of the updates of document `id` still queued: the
// backend applies them after the request just answered, so its document does not hold them yet.
void ApplyQueuedUpdates(Json& document, const std::string& id) {
    const std::optional<std::string> endpoint = UpdateEndpoint();
    if (!endpoint) {
        return;
    }
    for (const QueueElementRequest& queued : GameCore::server().queueOfRequests) {
        if (queued.uri != *endpoint) {
            continue;
        }
        const Json body = Json::parse(queued.bodyRaw.begin(), queued.bodyRaw.end(), nullptr, false);
        if (body.is_object() && body.value("id", Json()) == id && body.contains("data") &&
            body["data"].is_object()) {
            ApplyChanges(document, body["data"]);
        }
    }
}

std::string Envelope(const Json& document) {
    return Json{{"data", document}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The values of `storage` changed since it was last serialized (resets its marks).
Json UnsentChanges(NewStorage& storage) {
    const Json changes = Json::parse(StorageJsonWriter().Write(&storage, false), nullptr, false);
    return changes.is_object() ? changes : Json::object();
}

// Queues the upload of `changes` to document `id`, as the uploads of the observer go.
void Upload(const std::string& id, const Json& changes) {
    const std::optional<std::string> endpoint = UpdateEndpoint();
    if (!endpoint) {
        return;
    }
    const RequestBody body{id, changes.dump(-1, ' ', false, Json::error_handler_t::replace),
                           Options{true, std::nullopt, false, std::nullopt}};
    const std::string text = body.ToText();
    QueueElementRequest element;
    element.uri = *endpoint;
    element.bodyRaw.assign(text.begin(), text.end());
    GameCore::server().AddRequestToQueue(std::move(element));
}

// Replaces the local document with `document` (of account `id`) and the values changed locally
// since it was last serialized, which are then uploaded. False when the document does not read:
// the local one is then left as it was, change marks included.
bool ReplaceKeepingUnsent(PlayerInfo& info, Json document, const std::string& id) {
    std::unique_ptr<NewStorage> before = std::move(info.Storage);
    if (!info.LoadFromJSON(Envelope(document)).Ok()) {
        info.Storage = std::move(before);
        return false;
    }
    const Json unsent = UnsentChanges(*before);
    if (!unsent.empty()) {
        ApplyChanges(document, unsent);
        if (!info.LoadFromJSON(Envelope(document)).Ok()) {
            Dbg::Log(
                "[ServerObserver] :: Local changes not uploaded yet do not read; they are "
                "uploaded all the same",
                Dbg::Red);
        }
    }
    // The document is now what the backend holds once the queue is delivered.
    StorageJsonWriter().Write(info.Storage.get(), false);  // clears the marks the read set
    if (!unsent.empty()) {
        Upload(id, unsent);
    }
    return true;
}

// Replaces the local document with the answer's without losing what changed locally since the
// request was queued: the changes of the updates queued after it are applied on top (they reach
// the backend with those updates), and so are the changes not uploaded yet, which are uploaded.
// The server time of the account load is not part of the document, so it is carried over. A
// document that does not read leaves the local one as it was (logged).
void TakeDocument(const std::string& answer) {
    PlayerInfo& info = GameCore::playerInfo();
    const std::optional<DateTime> serverTime =
        info.Storage ? info.Storage->ServerTime : std::nullopt;
    std::optional<Json> document = DocumentOf(answer);
    const std::string id = info.Storage ? TextOf(info.Storage->id) : std::string();
    bool taken = false;
    if (document && !id.empty() && document->value("id", Json()) == id) {
        ApplyQueuedUpdates(*document, id);
        taken = ReplaceKeepingUnsent(info, std::move(*document), id);
    } else {
        taken = info.LoadFromJSON(answer).Ok();  // another account's document, or none
    }
    if (taken && info.Storage) {
        info.Storage->ServerTime = serverTime;
    }
}

}  // namespace

namespace Observer {

bool ServerObserver::BoolResponseFor(const NewStorage& storage, std::chrono::sys_seconds now) {
    if (HoldsSetupTimerToken(storage.gem_per_ad_respawn_new.Value()) ||
        HoldsSetupTimerToken(storage.tickets_respawn.Value())) {
        return false;
    }
    if (now - storage.TicketsRespawnTime().ToSysSeconds() >= kTicketsRefillDue &&
        storage.tickets.Value() < 2) {
        return false;
    }
    if (now - storage.GemPerVideoRespawnNew().ToSysSeconds() >= kGemRefillDue &&
        storage.gem_per_video_new.Value() <= 0) {
        return false;
    }
    return true;
}

void ServerObserver::Update(ISubject&, const std::function<void()>& callback) {
    Dbg::Log("[ServerObserver] :: Trying to upload storage to server", Dbg::Yellow);
    PlayerInfo& info = GameCore::playerInfo();
    if (!info.Storage) {
        Dbg::Log("[ServerObserver] :: Storage does not exists", Dbg::Red);
        return;
    }
    const bool boolResponse = BoolResponseFor(
        *info.Storage, std::chrono::floor<std::chrono::seconds>(TimeManager::UtcNow()));
    const std::optional<std::string> id = info.Storage->id.Value();
    GameCore::server().PostRequest(
        RequestType::Update, id, Options{boolResponse, std::nullopt, false, std::nullopt},
        [boolResponse, callback](const std::string& answer) {
            if (!boolResponse && !answer.empty()) {
                TakeDocument(answer);
            }
            Dbg::Log("[ServerObserver] :: Storage uploaded to server", Dbg::Green);
            if (callback) {
                callback();
            }
        },
        false);
}

}  // namespace Observer
