/*
 * Opens the daily-reward window from a button: each opening builds a fresh BonusModel over the
 * player's storage, opens today's slot, and passes the model to the window before showing it.
 */
#include "economy/DailyRewardOpener.h"

#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"
#include "economy/BonusModel.h"
#include "economy/DalyRewardController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

DailyRewardOpener::DailyRewardOpener() = default;
DailyRewardOpener::~DailyRewardOpener() = default;

void DailyRewardOpener::Awake() {
    if (auto* button = gameObject().GetComponent<Engine::Button>()) {
        button->onClick.Add([this] { Open(); });
    }
}

void DailyRewardOpener::Open() {
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    if (storage == nullptr || window == nullptr) {
        return;
    }
    // The window keeps a bare pointer to the model, so this object owns it, and Init must follow
    // to replace the pointer to the model destroyed here.
    _model = std::make_unique<BonusModel>(*storage);
    _model->OpenToday(TimeManager::UtcNow());
    window->Init(*_model);
    window->Show();
}
