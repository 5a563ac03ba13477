// The one observer of the player document: turns every PlayerInfo::Notify into an update request
// carrying the changed values. The request asks for the whole document back whenever the backend
// is expected to have changed it (a timer waiting for its start time, a refill that may be due),
// and that document then replaces the local one, with what changed locally after the request was
// queued applied on top: the changes of the updates of the same account still queued (the
// backend applies them next) and the changes not uploaded yet, which are then uploaded. The local
// document is then what the backend holds once the queue is delivered, so its change marks are
// cleared.
#pragma once

#include <chrono>
#include <functional>

#include "core/base/Observer.h"

class NewStorage;

namespace Observer {

class ServerObserver : public IObserver {
public:
    // A refill may be due this long after the ticket start time (fewer than 2 tickets left)...
    static constexpr auto kTicketsRefillDue = std::chrono::hours(4);
    // ...and this long after the free-gem start time (no free gem left).
    static constexpr auto kGemRefillDue = std::chrono::hours(6);

    // Uploads the changes of PlayerInfo's document; `callback` runs once the answer has been
    // handled. Without a document nothing is sent and `callback` never runs.
    void Update(ISubject& subject, const std::function<void()>& callback) override;

    // The upload's boolResponse for `storage` at universal time `now`: false (send the document
    // back) when a timer holds the setup token or a refill may be due, true otherwise.
    static bool BoolResponseFor(const NewStorage& storage, std::chrono::sys_seconds now);
};

}  // namespace Observer
