// A button that opens the daily-reward window over the screen it is on, with today's slot opened
// first (BonusModel::OpenToday: a second opening on one day opens nothing more). For screens that
// offer the daily reward outside the main menu.
#pragma once

#include <memory>

#include "platform/engine/Component.h"

class BonusModel;
class DalyRewardController;

class DailyRewardOpener : public Engine::Component {
public:
    DalyRewardController* window = nullptr;

    void Open();
    DailyRewardOpener();
    ~DailyRewardOpener() override;

protected:
    void Awake() override;

private:
    std::unique_ptr<BonusModel> _model;
};
