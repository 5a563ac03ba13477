/*
 * Keeps the slot vector behind the per-frame updates. An empty UpdateCallback marks a free slot:
 * Unsubscribe writes one, Subscribe looks for one to reuse, and Walk steps over it.
 */
#include "core/base/UpdateList.h"

#include <algorithm>

void UpdateList::Subscribe(const UpdateCallback& callback, bool unsubscribeIfExist) {
    if (!callback) {
        return;
    }
    // Without the flag, a callback that is already listed takes a second slot and is called twice
    // in each walk.
    if (unsubscribeIfExist) {
        Unsubscribe(callback);
    }
    auto empty = std::find_if(_slots.begin(), _slots.end(),
                              [](const UpdateCallback& slot) { return !slot; });
    if (empty != _slots.end()) {
        *empty = callback;
        return;
    }
    _slots.push_back(callback);
}

void UpdateList::Unsubscribe(const UpdateCallback& callback) {
    for (UpdateCallback& slot : _slots) {
        if (slot == callback) {
            slot = UpdateCallback();
        }
    }
}

void UpdateList::Walk(float deltaSeconds) {
    // Slots may be appended during the loop but are never removed, so every index below this count
    // stays valid.
    const size_t count = _slots.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied: the call may empty or refill its own slot, or append and move the storage.
        const UpdateCallback callback = _slots[i];
        if (!callback) {
            continue;
        }
        if (!callback.Alive()) {
            _slots[i] = UpdateCallback();
            continue;
        }
        callback(deltaSeconds);
    }
}

size_t UpdateList::CountOf(const UpdateCallback& callback) const {
    return static_cast<size_t>(std::count(_slots.begin(), _slots.end(), callback));
}
