/*
 * Keeps the process-wide ad service in one lazily filled slot: the first request builds a sandbox
 * provider, and installing another destroys the old one, ending references to it.
 */
#include "platform/services/Ads.h"

#include "platform/services/SandboxAds.h"

namespace Platform {

std::unique_ptr<AdsService>& AdsService::SharedSlot() {
    static std::unique_ptr<AdsService> slot;
    return slot;
}

AdsService& AdsService::Shared() {
    std::unique_ptr<AdsService>& slot = SharedSlot();
    if (slot == nullptr) {
        slot = std::make_unique<SandboxAds>();
    }
    return *slot;
}

void AdsService::SetShared(std::unique_ptr<AdsService> service) {
    SharedSlot() = std::move(service);
}

}  // namespace Platform
