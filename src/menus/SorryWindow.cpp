/*
 * Decides whether a configured apology is offered, shows it and pays out its reward. ShouldOffer
 * and Show each parse the setting text through SorryJson::Parse; Show keeps the result in
 * sorryJson, which the confirm handler and the reward coroutine read later. Confirming disarms the
 * button, then GiveReward records the id, launches the icons, waits, credits the currencies and
 * closes the window. Show must run before a confirm can work, because it attaches the handler.
 */
#include "menus/SorryWindow.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "backend/ConfigurationManager.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/windows/ObjectsPool.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "menus/MainMenuUtils.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Tween.h"

namespace {

constexpr const char* kSorryKey = "Sorry";
constexpr const char* kNoApology = "{}";

// Only integer values count: 5 gives 5, while 2.5, "5" or an absent member gives 0, so a badly
// typed reward reads as none.
int IntMember(const nlohmann::json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_number_integer()) {
        return 0;
    }
    return it->get<int>();
}

std::string TextMember(const nlohmann::json& json, const char* name) {
    auto it = json.find(name);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void SetTextOf(Engine::Text* text, std::string_view value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}

void SetShown(Engine::GameObject* row, bool shown) {
    if (row != nullptr) {
        row->SetActive(shown);
    }
}

// Where `object` lies relative to `ancestor`, from the local positions between them.
Engine::Vector3 PositionIn(const Engine::GameObject& object, const Engine::GameObject* ancestor) {
    // Sums local positions from the object upward, leaving out the ancestor's own; with a null
    // ancestor the walk includes the root. Parent rotation and scale are not taken into account.
    Engine::Vector3 position;
    for (const Engine::GameObject* at = &object; at != nullptr && at != ancestor;
         at = at->parent()) {
        position = position + at->transform.localPosition;
    }
    return position;
}

Engine::Vector3 WorldPosition(const Engine::GameObject& object) {
    return PositionIn(object, nullptr);
}

}  // namespace

std::optional<SorryJson> SorryJson::Parse(std::string_view text) {
    // The false argument turns off exceptions: malformed text gives a discarded value, which
    // is_object rejects, so bad remote text ends as nullopt.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) {
        return std::nullopt;
    }
    SorryJson record;
    record.id = json["id"].get<std::string>();
    record.title = TextMember(json, "title");
    record.infoText = TextMember(json, "infoText");
    record.gems = IntMember(json, "gems");
    record.tickets = IntMember(json, "tickets");
    return record;
}

bool SorryWindow::ShouldOffer(std::string_view sorryText) {
    if (sorryText == kNoApology) {
        return false;
    }
    auto record = SorryJson::Parse(sorryText);
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    // The record is tested first, so its id is read only when parsing succeeded; without storage
    // no offer is made.
    return record && storage != nullptr && !storage->CheckForSorryArray(record->id);
}

bool SorryWindow::Show() {
    if (!AWindow::Show()) {
        return false;
    }
    const std::string text = GameCore::config().RemoteJson(kSorryKey, kNoApology);
    // Text that does not parse leaves a default record, which replaces the values of an earlier
    // Show and hides both reward rows.
    sorryJson = SorryJson::Parse(text).value_or(SorryJson{});
    SetTextOf(title, sorryJson.title);
    SetTextOf(infoText, sorryJson.infoText);
    SetTextOf(gemsText, std::to_string(sorryJson.gems));
    SetTextOf(ticketsText, std::to_string(sorryJson.tickets));
    SetShown(gemsHolder, sorryJson.gems != 0);
    SetShown(ticketsHolder, sorryJson.tickets != 0);
    if (confirmButton != nullptr) {
        // Showing the window again must not stack a second handler, or one press would run
        // OnConfirm twice; the old token is removed before a new one is added.
        if (_confirmToken) {
            confirmButton->onClick.Remove(*_confirmToken);
        }
        _confirmToken = confirmButton->onClick.Add([this] { OnConfirm(); });
    }
    return true;
}

void SorryWindow::OnConfirm() {
    // The reward is given once, however often the button is pressed.
    if (confirmButton != nullptr && _confirmToken) {
        confirmButton->onClick.Remove(*_confirmToken);
        _confirmToken.reset();
    }
    // Picks the wait: 1.35 s outlasts the 1 s flight of the built-in icon, so it lands before the
    // currency is credited; without a reward there is no flight to wait for.
    const bool rewarded = sorryJson.gems != 0 || sorryJson.tickets != 0;
    StartCoroutine(GiveReward(rewarded ? kRewardDelaySeconds : kNoRewardDelaySeconds));
}

Engine::Routine SorryWindow::GiveReward(float delay) {
    // Paired with the call after the credit: automatic view updates stay off while the icons are
    // in flight.
    if (setUpdateViewEnabled) {
        setUpdateViewEnabled(false);
    }
    if (NewStorage* storage = GameCore::playerInfo().Storage.get()) {
        // The id is recorded before the wait, so the apology already counts as taken while the
        // icons fly. The list is copied and the copy set as a new value, rather than changing the
        // current list in place.
        auto ids = std::make_shared<std::vector<NullableString>>(*storage->sorryArray.Value());
        ids->push_back(sorryJson.id);
        storage->sorryArray.SetValue(std::move(ids));
    }
    MainMenuUtils& menu = GameCore::utils().menu();
    if (sorryJson.gems != 0) {
        FlyIcon(gemStartPositon, menu.GemHolder ? menu.GemHolder : gemFinishPosition,
                CurrencySpriteType::Diamond);
    }
    if (sorryJson.tickets != 0) {
        FlyIcon(ticketStartPosition, menu.TicketsHolder ? menu.TicketsHolder : ticketFinishPosition,
                CurrencySpriteType::Ticket);
    }
    co_await Engine::WaitForSeconds{delay};
    // Storage is looked up again instead of carrying the earlier pointer across the wait, during
    // which it could have been replaced.
    if (NewStorage* storage = GameCore::playerInfo().Storage.get()) {
        if (sorryJson.gems != 0) {
            storage->AddCurrency(sorryJson.gems, Currency::Gems, 0.0f);
        }
        if (sorryJson.tickets != 0) {
            storage->AddCurrency(sorryJson.tickets, Currency::Tickets, 0.0f);
        }
    }
    if (setUpdateViewEnabled) {
        setUpdateViewEnabled(true);
    }
    // Adding nothing makes every counter show the balance again.
    if (NewStorage* storage = GameCore::playerInfo().Storage.get()) {
        storage->AddCurrency(0, Currency::Gems, 0.0f);
    }
    Close();
}

void SorryWindow::FlyIcon(Engine::GameObject* start, Engine::GameObject* finish,
                          CurrencySpriteType kind) {
    const Engine::Prefab* icon = flyBonus != nullptr ? flyBonus : &FlyBonusPrefab();
    Engine::GameObject* flying = GameCore::utils().objects().GetOrCreateObject(icon, &gameObject());
    if (flying == nullptr) {
        return;
    }
    // The icon moves in the window's own coordinates, so the window's world position is subtracted
    // from both ends. The ticket icon built by MakePrefab sits in a row at y = -60, so its flight
    // starts at y = -60 wherever the window is.
    const Engine::Vector3 origin = WorldPosition(gameObject());
    const Engine::Vector3 from =
        start != nullptr ? WorldPosition(*start) - origin : Engine::Vector3{};
    const Engine::Vector3 to = finish != nullptr ? WorldPosition(*finish) - origin : from;
    flying->transform.localPosition = from;
    if (auto* image = flying->GetComponent<Engine::Image>()) {
        image->sprite = std::make_shared<Engine::Sprite>(
            Engine::Sprite{kind == CurrencySpriteType::Diamond ? "Diamond" : "Ticket", 0, 0, {}});
    }
    if (auto* tween = flying->GetComponent<Engine::Tween>()) {
        tween->SetPosition(from, to);
        // A pooled icon can still carry the handler of its last flight; clearing it keeps Store
        // from running twice for one landing.
        tween->ClearOnFinished();
        // Back into the pool once it has arrived.
        tween->AddOnFinished([flying] { GameCore::utils().objects().Store(flying); });
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

const Engine::Prefab& SorryWindow::FlyBonusPrefab() {
    // The function-local static is built once and keeps its address, so flyBonus can point at it
    // for as long as the program runs.
    static const Engine::Prefab prefab{"FlyBonus", [](Engine::GameObject& root) {
                                           root.AddComponent<Engine::Image>();
                                           root.AddComponent<Engine::Tween>().duration =
                                               kFlightSeconds;
                                       }};
    return prefab;
}

Engine::Prefab SorryWindow::MakePrefab() {
    return Engine::Prefab{
        "SorryWindow", [](Engine::GameObject& root) {
            Engine::Engine& engine = Engine::Current();
            Engine::Tween& fade = AddBackdrop(root);
            auto& window = root.AddComponent<SorryWindow>();
            window.effectTweens.push_back(&fade);
            auto text = [&engine](const char* name, Engine::GameObject* parent) {
                return &engine.CreateObject(name, parent).AddComponent<Engine::Text>();
            };
            auto button = [&engine](const char* name, Engine::GameObject& parent) {
                Engine::GameObject& object = engine.CreateObject(name, &parent);
                object.AddComponent<Engine::Image>();
                return &object.AddComponent<Engine::Button>();
            };
            window.title = text("Title", &root);
            window.infoText = text("Info", &root);
            Engine::GameObject& gems = engine.CreateObject("Gems", &root);
            window.gemsHolder = &gems;
            window.gemsText = text("GemsText", &gems);
            window.gemStartPositon = &engine.CreateObject("GemIcon", &gems);
            Engine::GameObject& tickets = engine.CreateObject("Tickets", &root);
            tickets.transform.localPosition = Engine::Vector3{0, -60, 0};
            window.ticketsHolder = &tickets;
            window.ticketsText = text("TicketsText", &tickets);
            window.ticketStartPosition = &engine.CreateObject("TicketIcon", &tickets);
            // These two children serve as flight targets only when the main menu has no counter
            // holder to fly to.
            window.gemFinishPosition = &engine.CreateObject("GemTarget", &root);
            window.ticketFinishPosition = &engine.CreateObject("TicketTarget", &root);
            window.confirmButton = button("ConfirmButton", root);
            window.closeButton = button("CloseButton", root);
            window.closeButton->onClick.Add([&window] { window.Close(); });
            window.flyBonus = &FlyBonusPrefab();
        }};
}
