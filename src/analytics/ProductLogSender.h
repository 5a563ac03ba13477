// The product-analytics log's place among the hub's senders. The log is written by the screens
// through ProductLogManager, so this sender handles no custom event.
#pragma once

#include "analytics/AnalyticsSenderBase.h"

class ProductLogSender : public AnalyticsSenderBase {
public:
    std::string GetInfo() const override { return "ProductLogSender"; }
};
