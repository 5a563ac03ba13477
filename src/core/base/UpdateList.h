// One list of per-frame callbacks with stable slots. Subscribing fills the first empty slot (or
// appends); unsubscribing empties slots and never removes them, so indices stay put while a walk
// runs. A walk goes by index up to the count read when it starts: a callback appended during the
// walk runs from the next one; a callback placed into an emptied slot after the one now running is
// called by the same walk; a callback emptied before it is reached is not called.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/UpdateCallback.h"

class UpdateList {
public:
    static constexpr size_t kInitialCapacity = 512;

    UpdateList() { _slots.reserve(kInitialCapacity); }

    // With `unsubscribeIfExist` every slot holding an equal callback is emptied first.
    void Subscribe(const UpdateCallback& callback, bool unsubscribeIfExist);
    void Unsubscribe(const UpdateCallback& callback);

    // Calls every filled slot with `deltaSeconds`. A slot whose component target was destroyed
    // without unsubscribing is emptied instead of called.
    void Walk(float deltaSeconds);

    size_t SlotCount() const { return _slots.size(); }
    size_t Capacity() const { return _slots.capacity(); }
    size_t CountOf(const UpdateCallback& callback) const;

private:
    std::vector<UpdateCallback> _slots;
};
