// The typed event bus: parts of the game that do not know each other exchange small value records
// (GameEvents::...). Handlers are registered per record type and called synchronously, in slot
// order, by Trigger.
//
//     auto& bus = GameCore::events();
//     bus.Subscribe(EventHandler<GameEvents::Items::CurrencyAdded>::Bind<&Counter::OnAdded>(*this));
//     bus.Trigger(GameEvents::Items::CurrencyAdded(Currency::Gems, 5));
//
// Handler identity. Unsubscribe must find "the same handler" again, and std::function has no
// equality, so a handler is a small delegate: the receiver's address plus a function generated
// for one method, compared as a pair, the way a managed delegate compares. Binding the same method
// of the same object twice gives equal handlers, so a component unsubscribes with the expression it
// subscribed with. A free function is bound with Of<&Function>(). A lambda has no identity of its
// own: it is wrapped in an EventListener, which its owner keeps alive while it is subscribed and
// whose address identifies it. The bus never owns a callable, so emptying a slot while that very
// handler runs frees nothing.
//
// Walk rules. Each type has one list of slots that never shrinks: unsubscribing empties a slot,
// subscribing fills the lowest empty slot or appends. Trigger walks by index and re-reads the
// length before each step, so during a raise a handler unsubscribed before it is reached is not
// called, a handler appended is called in the same raise, and a handler placed into an emptied
// slot is called in the same raise only if that slot lies after the one now running.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/ASingleton.h"
#include "core/base/Delegate.h"
#include "core/base/IEventInfo.h"
#include "platform/engine/Component.h"

// A comparable handler of events of type T (see Delegate): a handler bound to a component is
// skipped, never called, once the component was destroyed without unsubscribing.
template <typename T>
using EventHandler = Delegate<const T&>;

// Gives a lambda (or any callable) an identity on the bus: the listener's own address. It must
// outlive its subscriptions, so it can be neither copied nor moved.
template <typename T>
class EventListener {
public:
    explicit EventListener(std::function<void(T)> callback) : _callback(std::move(callback)) {}
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    EventHandler<T> Handler() {
        return EventHandler<T>::template Bind<&EventListener::Invoke>(*this);
    }

private:
    void Invoke(const T& event) { _callback(event); }

    std::function<void(T)> _callback;
};

class EventsManager : public ASingleton<EventsManager> {
public:
    // Room reserved when a type's list is created, so that typical lists never reallocate.
    static constexpr size_t kInitialSlots = 16;

    // With `unsubscribe`, first empties the first slot holding an equal handler, so that repeated
    // calls leave exactly one registration. Then fills the lowest empty slot, or appends. Without
    // it the same handler may be registered several times and is then called once per slot.
    template <typename T>
    void Subscribe(const EventHandler<T>& callback, bool unsubscribe = false) {
        if (!callback) {
            return;
        }
        if (unsubscribe) {
            Unsubscribe(callback);
        }
        auto& slots = ListFor<T>().slots;
        for (auto& slot : slots) {
            if (!slot || !slot.Alive()) {  // a destroyed receiver's slot counts as empty
                slot = callback;
                return;
            }
        }
        slots.push_back(callback);
    }

    // Empties the first slot holding a handler equal to `callback`; no-op when there is none.
    template <typename T>
    void Unsubscribe(const EventHandler<T>& callback) {
        auto* list = FindList<T>();
        if (list == nullptr) {
            return;
        }
        for (auto& slot : list->slots) {
            if (slot == callback) {
                slot = EventHandler<T>();
                return;
            }
        }
    }

    // Calls every handler of T with `event` before returning (each by-value handler gets its
    // own copy). A type nobody subscribed to does nothing and creates no list. Handlers may
    // subscribe and unsubscribe while the walk runs (see the walk rules above).
    template <typename T>
    void Trigger(const T& event) {
        auto* list = FindList<T>();
        if (list == nullptr) {
            return;
        }
        auto& slots = list->slots;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i]) {
                continue;
            }
            if (!slots[i].Alive()) {
                slots[i] = EventHandler<T>();
                continue;
            }
            // Copied: the call may empty its own slot or append and move the storage.
            const EventHandler<T> handler = slots[i];
            handler(event);
        }
    }

    // Empties every slot of T's list, if it has one.
    template <typename T>
    void ClearEventsOf() {
        if (auto* list = FindList<T>()) {
            list->Clear();
        }
    }

    // Empties the lists of every type not named in `except`.
    void ClearAllEventsBut(std::span<const std::type_index> except);

    // Whether T has a list (created by its first subscription).
    template <typename T>
    bool HasListFor() const {
        return FindList<T>() != nullptr;
    }

    // How many slots of T hold a handler equal to `callback`.
    template <typename T>
    size_t CountOf(const EventHandler<T>& callback) const {
        const auto* list = FindList<T>();
        if (list == nullptr) {
            return 0;
        }
        return static_cast<size_t>(std::count(list->slots.begin(), list->slots.end(), callback));
    }

private:
    friend class ASingleton<EventsManager>;
    EventsManager() = default;

    struct IHandlerList {
        virtual ~IHandlerList() = default;
        virtual void Clear() = 0;
    };

    template <typename T>
    struct HandlerList : IHandlerList {
        HandlerList() { slots.reserve(kInitialSlots); }
        void Clear() override {
            for (auto& slot : slots) {
                slot = EventHandler<T>();
            }
        }
        std::vector<EventHandler<T>> slots;
    };

    template <typename T>
    HandlerList<T>* FindList() const {
        static_assert(std::is_base_of_v<IEventInfo, T>, "event records derive from IEventInfo");
        auto it = events.find(std::type_index(typeid(T)));
        return it == events.end() ? nullptr : static_cast<HandlerList<T>*>(it->second.get());
    }

    template <typename T>
    HandlerList<T>& ListFor() {
        if (auto* list = FindList<T>()) {
            return *list;
        }
        auto list = std::make_unique<HandlerList<T>>();
        auto& ref = *list;
        events.emplace(std::type_index(typeid(T)), std::move(list));
        return ref;
    }

    // Lists are held by pointer: a handler may subscribe to a new type during a walk, and the
    // rehash that follows must not move the list being walked.
    std::unordered_map<std::type_index, std::unique_ptr<IHandlerList>> events;
};
