#include "economy/CurrencyCounterLayout.h"

#include "economy/ResourceComponent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Tween.h"

namespace {

// A text of the counter; inside a placed button it takes the left (x < 0) or right half.
Engine::Text& MakeText(const char* name, Engine::GameObject& parent, float side, float up = 0.0f) {
    Engine::GameObject& object = Engine::Current().CreateObject(name, &parent);
    if (const auto* area = parent.GetComponent<Engine::RectTransform>()) {
        const Engine::Vector2 size = area->size;
        object.transform.localPosition = Engine::Vector3{side * size.x / 4.0f, up * size.y, 0.0f};
        object.AddComponent<Engine::RectTransform>().size = Engine::Vector2{size.x / 2.0f, size.y};
    }
    auto& text = object.AddComponent<Engine::Text>();
    text.SetFontSize(32.0f);
    text.alignment = Engine::Text::Alignment::MiddleCenter;
    text.raycastTarget = false;
    return text;
}

}  // namespace

ResourceComponent& CurrencyCounterLayout::AddCounter(Engine::GameObject& object, Currency type,
                                                     const char* caption) {
    MakeText("Caption", object, -1.0f).SetText(caption);
    auto& counter = object.AddComponent<ResourceComponent>();
    counter.currencyType = type;
    counter.textBox = &MakeText("Balance", object, 1.0f);
    Engine::Text& change = MakeText("Change", object, 1.0f, 0.6f);
    counter.animText = &change;
    counter.alphaTween = &change.gameObject().AddComponent<Engine::Tween>();
    counter.alphaTween->SetFloat(1.0f, 0.0f, [&change](float alpha) {
        Engine::Color color = change.color();
        color.a = alpha;
        change.SetColor(color);
    });
    counter.positionTween = &change.gameObject().AddComponent<Engine::Tween>();
    counter.positionTween->SetPosition({0.0f, 0.0f, 0.0f}, {0.0f, 40.0f, 0.0f});
    return counter;
}
