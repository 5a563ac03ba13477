/*
 * Keeps one balance label in step with the storage. CurrencyAdded events lead to UpdateText, which
 * reads the stored balance again instead of adding the event's amount, then updates the ticket
 * countdown and plays the change effect. When the countdown runs out, the player document is
 * uploaded and the label is written once more from the answer. Text, tween and timer pointers are
 * optional and are checked before use.
 */
#include "economy/ResourceComponent.h"

#include <string>

#include "core/base/Dbg.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/GameObject.h"

namespace {

using CurrencyAdded = GameEvents::Items::CurrencyAdded;
using TicketTimerSetup = GameEvents::Items::TicketTimerSetup;

constexpr Engine::Color kGain{0, 1, 0, 1};
constexpr Engine::Color kLoss{1, 0, 0, 1};

const NewStorage* StorageOrNull() {
    return GameCore::playerInfo().Storage.get();
}

int Balance(const NewStorage& storage, Currency type) {
    // Any currency other than Tickets reads the diamonds balance.
    return type == Currency::Tickets ? storage.tickets.Value() : storage.diamonds.Value();
}

void MakeTransparent(Engine::Text* text) {
    if (text == nullptr) {
        return;
    }
    Engine::Color color = text->color();
    // Only alpha changes. PlayTweens makes the text visible again by setting kGain or kLoss, which
    // both have alpha 1.
    color.a = 0;
    text->SetColor(color);
}

}  // namespace

void ResourceComponent::Start() {
    auto& events = GameCore::events();
    events.Subscribe(EventHandler<CurrencyAdded>::Bind<&ResourceComponent::UpdateText>(*this));
    if (currencyType == Currency::Tickets) {
        events.Subscribe(
            EventHandler<TicketTimerSetup>::Bind<&ResourceComponent::OnTicketTimerSetup>(*this));
    }
    _subscribed = true;
    // An amount of 0 draws the stored balance without playing the effect.
    UpdateText(CurrencyAdded(currencyType, 0));
    // UpdateText reaches PlayTweens only while textBox is shown, so the effect text is hidden here
    // for the other cases too.
    MakeTransparent(animText);
}

void ResourceComponent::OnDestroy() {
    if (!_subscribed) {
        return;
    }
    auto& events = GameCore::events();
    events.Unsubscribe(EventHandler<CurrencyAdded>::Bind<&ResourceComponent::UpdateText>(*this));
    events.Unsubscribe(
        EventHandler<TicketTimerSetup>::Bind<&ResourceComponent::OnTicketTimerSetup>(*this));
    _subscribed = false;
}

void ResourceComponent::UpdateText(const CurrencyAdded& e) {
    if (e.CurrencyType != currencyType) {
        return;
    }
    Dbg::Log(gameObject().name + " :: Updating TextBox");
    const NewStorage* storage = StorageOrNull();
    if (storage != nullptr && textBox != nullptr) {
        textBox->SetText(std::to_string(Balance(*storage, currencyType)));
    }
    if (currencyType == Currency::Tickets) {
        UpdateTimer();
    }
    // A hidden counter still gets its new balance above; only the effect is dropped.
    if (textBox != nullptr && textBox->gameObject().activeInHierarchy()) {
        PlayTweens(e.CurrencyAmount);
    }
}

void ResourceComponent::PlayTweens(int addedCurrency) {
    if (addedCurrency == 0) {
        MakeTransparent(animText);
        return;
    }
    if (animText != nullptr) {
        const bool gain = addedCurrency > 0;
        // std::to_string already writes the minus sign, so only gains need a prefix: 5 gives "+5"
        // and -3 gives "-3".
        animText->SetText((gain ? "+" : "") + std::to_string(addedCurrency));
        animText->SetColor(gain ? kGain : kLoss);
    }
    for (Engine::Tween* tween : {alphaTween, positionTween}) {
        if (tween == nullptr) {
            continue;
        }
        tween->duration = animTime;
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void ResourceComponent::UpdateTimer() {
    const NewStorage* storage = StorageOrNull();
    if (timer == nullptr || storage == nullptr) {
        return;
    }
    // The stored token marks the handler as added. UpdateTimer runs on every ticket change, and
    // without this check each run would add one more upload per countdown.
    if (!_timerFinishedHandler) {
        AddTimerFinishedHandler();
    }
    const int tickets = storage->tickets.Value();
    if (tickets >= 2) {
        timer->StopTimer();
        return;
    }
    // The end is worked out from the stored start time, so calling this again does not extend the
    // wait: a start at 10:00 ends at 14:00 each time. The second argument of SetTimer is true at 0
    // tickets and false at 1.
    const auto finish = storage->TicketsRespawnTime().ToSysSeconds() + kTicketRefill;
    timer->SetTimer(DateTime::FromSysSeconds(finish), tickets <= 0);
}

void ResourceComponent::AddTimerFinishedHandler() {
    // The counter may be gone by the time the countdown ends or the upload is answered. A
    // countdown stopped rather than run out is uploaded by StopTimer itself.
    _timerFinishedHandler =
        timer->onTimerFinished.Add([this, alive = Life().Watch(), countdown = timer] {
            if (countdown->Stopping()) {
                return;
            }
            GameCore::playerInfo().Notify([this, alive] {
                // The answer can arrive after this component is destroyed, so `this` is used only
                // once the life token is still there and still true.
                if (auto live = alive.lock(); live && *live) {
                    ShowTicketBalance();
                }
            });
        });
}

// Writes the label only. It plays no effect and does not set the countdown again.
void ResourceComponent::ShowTicketBalance() {
    if (textBox == nullptr) {
        return;
    }
    if (const NewStorage* storage = StorageOrNull()) {
        textBox->SetText(std::to_string(storage->tickets.Value()));
    }
}
