/*
 * Walks the deals in list order, asks each one's trigger list whether it may be offered, and
 * requests a SpecialDealWindow for those that pass, counting the requests for the caller.
 */
#include "economy/SpecialDealManager.h"

#include <algorithm>

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/windows/WindowBGPos.h"
#include "core/windows/WindowManager.h"
#include "economy/SpecialDealWindow.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
SpecialDealManager& GameCore::specialDealManager() {
    return SpecialDealManager::Get();
}

bool OfferTriggerList::CanShowOffer() const {
    // A null trigger counts as failing, so one empty pointer in the list is enough to hold the
    // deal back.
    return std::all_of(triggers.begin(), triggers.end(),
                       [](const auto& trigger) { return trigger && trigger->CanShowOffer(); });
}

int SpecialDealManager::Check() {
    int opened = 0;
    for (const SpecialDeal& deal : deals) {
        if (!deal.triggerList.CanShowOffer()) {
            continue;
        }
        Dbg::Log("[SpecialDealManager] :: Check :: Offering " + deal.name, Dbg::Cyan);
        GameCore::windowManager().OpenWindow<SpecialDealWindow>(false, WindowBGPos::overAll, false);
        ++opened;
    }
    return opened;
}
