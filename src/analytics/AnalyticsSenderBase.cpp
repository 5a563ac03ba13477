#include "analytics/AnalyticsSenderBase.h"

#include "analytics/AnalyticsManager.h"

void AnalyticsSenderBase::OnEnable() {
    AnalyticsManager::Get().AddAnalyticsSender(this);
}

void AnalyticsSenderBase::OnDestroy() {
    if (AnalyticsManager* hub = AnalyticsManager::Peek()) {
        hub->RemoveSender(this);
    }
}
