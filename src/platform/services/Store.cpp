/*
 * Holds the one shared store in a function-local static slot, filled with the default sandbox
 * store whenever Shared() finds it empty.
 */
#include "platform/services/Store.h"

#include "platform/services/SandboxStore.h"

namespace Platform {

std::unique_ptr<Store>& Store::SharedSlot() {
    static std::unique_ptr<Store> slot;
    return slot;
}

Store& Store::Shared() {
    std::unique_ptr<Store>& slot = SharedSlot();
    if (slot == nullptr) {
        slot = SandboxStore::CreateDefault();
    }
    return *slot;
}

void Store::SetShared(std::unique_ptr<Store> store) {
    SharedSlot() = std::move(store);
}

}  // namespace Platform
