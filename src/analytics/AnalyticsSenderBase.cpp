/*
 * Registers scene senders on enable and removes them on destroy, where a missing hub is simply
 * skipped.
 */
#include "analytics/AnalyticsSenderBase.h"

#include "analytics/AnalyticsManager.h"
#include "core/base/GameCore.h"

void AnalyticsSenderBase::OnEnable() {
    GameCore::analytics().AddAnalyticsSender(this);
}

void AnalyticsSenderBase::OnDestroy() {
    if (AnalyticsManager* hub = AnalyticsManager::Peek()) {
        hub->RemoveSender(this);
    }
}
