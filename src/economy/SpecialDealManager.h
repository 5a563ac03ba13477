// One-time special deals of the shop. Check() opens the deal window, over everything, for each deal
// whose triggers all pass. The one trigger there is (DayFourTrigger) never passes, so no deal is
// offered yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/engine/widgets/Sprite.h"

class OfferTrigger {
public:
    virtual ~OfferTrigger() = default;
    virtual bool CanShowOffer() const = 0;
};

// Never passes: the day-four offer is not run.
class DayFourTrigger final : public OfferTrigger {
public:
    bool CanShowOffer() const override { return false; }
};

class OfferTriggerList {
public:
    std::vector<std::shared_ptr<OfferTrigger>> triggers;
    // True when every trigger passes (an empty list passes).
    bool CanShowOffer() const;
};

struct SpecialDeal {
    std::string name;
    std::string oldPrice;
    std::string newPrice;
    int percentOff = 0;
    std::string id;
    std::shared_ptr<Engine::Sprite> picture;
    int offerType = 0;
    float showDelayHours = 0.0f;
    OfferTriggerList triggerList;
};

class SpecialDealManager : public ASingletonMonoConcrete<SpecialDealManager> {
public:
    static constexpr const char* kTypeName = "SpecialDealManager";

    std::vector<SpecialDeal> deals;

    // Opens the deal window for every deal whose triggers pass; returns how many it opened.
    int Check();
};
