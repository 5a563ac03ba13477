/*
 * Assembles a balance counter from three text objects and a ResourceComponent that receives
 * pointers to two of them; the change text also carries two tweens, one for its alpha and one for
 * its position.
 */
#include "economy/CurrencyCounterLayout.h"

#include "economy/ResourceComponent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"

namespace {

Engine::Text& MakeText(const char* name, Engine::GameObject& parent) {
    return Engine::Current().CreateObject(name, &parent).AddComponent<Engine::Text>();
}

}  // namespace

ResourceComponent& CurrencyCounterLayout::AddCounter(Engine::GameObject& object, Currency type,
                                                     const char* caption) {
    MakeText("Caption", object).SetText(caption);
    auto& counter = object.AddComponent<ResourceComponent>();
    counter.currencyType = type;
    counter.textBox = &MakeText("Balance", object);
    Engine::Text& change = MakeText("Change", object);
    counter.animText = &change;
    counter.alphaTween = &change.gameObject().AddComponent<Engine::Tween>();
    // Changes just the alpha of the colour the text has at that moment, so a colour set elsewhere
    // survives the fade. The text is captured by reference, which works because the tween sits on
    // the same object.
    counter.alphaTween->SetFloat(1.0f, 0.0f, [&change](float alpha) {
        Engine::Color color = change.color();
        color.a = alpha;
        change.SetColor(color);
    });
    counter.positionTween = &change.gameObject().AddComponent<Engine::Tween>();
    counter.positionTween->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 40.0f, 0.0f});
    return counter;
}
