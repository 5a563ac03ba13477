// The observer pattern of the game's two subjects: the player document owner, whose observer
// uploads every change, and the request queue, whose observer shows the connection error screen.
// Observers are not owned by their subject; whoever attaches one detaches it before destroying it.
#pragma once

#include <functional>

namespace Observer {

class ISubject;

class IObserver {
public:
    virtual ~IObserver() = default;

    // Called by `subject` on every notification. `callback` (possibly empty) is the action to run
    // once the observer's work is done; an observer that does no asynchronous work may run it at
    // once or ignore it, as its subject documents.
    virtual void Update(ISubject& subject, const std::function<void()>& callback) = 0;
};

class ISubject {
public:
    virtual ~ISubject() = default;

    // Appends `observer`; the same observer attached twice is notified twice.
    virtual void Attach(IObserver* observer) = 0;
    // Removes the first occurrence of `observer`; unknown observers are ignored.
    virtual void Detach(IObserver* observer) = 0;
    // Calls Update on every attached observer, in the order of attachment.
    virtual void Notify(std::function<void()> callback) = 0;
};

}  // namespace Observer
