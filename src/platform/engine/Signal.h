// A multicast callback list with add/remove by token, for engine notices (scene loaded,
// unloaded) and game-side multicast actions. Removal empties a slot and the walk goes by index, so
// listeners may add or remove listeners while it is being raised: a listener added during a raise
// is first called by the next raise; a removed one that was not yet reached is not called.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <typename... Args>
class Signal {
public:
    using Token = uint64_t;

    Token Add(std::function<void(Args...)> listener) {
        Token token = ++_nextToken;
        _slots.push_back(Slot{token, std::move(listener)});
        return token;
    }

    void Remove(Token token) {
        for (Slot& slot : _slots) {
            if (slot.token == token) {
                slot.listener = nullptr;
                slot.token = 0;
            }
        }
    }

    void Clear() {
        for (Slot& slot : _slots) {
            slot.listener = nullptr;
            slot.token = 0;
        }
    }

    void operator()(Args... args) {
        const size_t count = _slots.size();
        ++_depth;
        for (size_t i = 0; i < count; ++i) {
            if (_slots[i].listener) {
                auto listener = _slots[i].listener;  // the slot may be emptied by the call
                listener(args...);
            }
        }
        if (--_depth == 0) {
            std::erase_if(_slots, [](const Slot& slot) { return !slot.listener; });
        }
    }

    bool empty() const {
        for (const Slot& slot : _slots) {
            if (slot.listener) {
                return false;
            }
        }
        return true;
    }

private:
    struct Slot {
        Token token;
        std::function<void(Args...)> listener;
    };
    std::vector<Slot> _slots;
    Token _nextToken = 0;
    int _depth = 0;
};

}  // namespace Engine
