/*
 * Mirrors the sandbox store's pending purchase on screen. Create builds a persistent root with a
 * hidden "Sheet" child, and Update polls the store each frame for the product awaiting an answer.
 * Buy and Cancel only pass the choice to the store; the sheet disappears when the store stops
 * reporting a product.
 */
#include "economy/SandboxStoreSheet.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/SandboxStore.h"
#include "ui/ScreenLayout.h"

void SandboxStoreSheet::Create() {
    Engine::Engine& engine = Engine::Current();
    // An existing sheet is kept, so repeated calls do not stack a second one with its own buttons.
    if (engine.FindObjectOfType<SandboxStoreSheet>(true) != nullptr) {
        return;
    }
    using Ui::ScreenLayout;
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("StoreSheet", kSortingOrder);
    engine.DontDestroyOnLoad(root);
    auto& component = root.AddComponent<SandboxStoreSheet>();
    Engine::GameObject& sheet = ScreenLayout::Placed("Sheet", root, -500.0f, {1000.0f, 700.0f});
    sheet.AddComponent<Engine::Image>().color = Engine::Color{0.95f, 0.95f, 0.95f, 1.0f};
    ScreenLayout::Label("Title", sheet, 250.0f, "Sandbox store: confirm your purchase");
    component._product = &ScreenLayout::Label("Product", sheet, 120.0f, "");
    ScreenLayout::LabelledButton("StoreBuyButton", sheet, -40.0f, "Buy").onClick.Add([] {
        if (Platform::SandboxStore* store = Platform::SandboxStore::Active()) {
            store->Buy();
        }
    });
    ScreenLayout::LabelledButton("StoreCancelButton", sheet, -200.0f, "Cancel").onClick.Add([] {
        if (Platform::SandboxStore* store = Platform::SandboxStore::Active()) {
            store->Cancel();
        }
    });
    // Only the child is hidden; the root must stay active for Update to run and show it again.
    sheet.SetActive(false);
    component._sheet = &sheet;
}

void SandboxStoreSheet::Update(float) {
    Platform::SandboxStore* store = Platform::SandboxStore::Active();
    // No active store and no pending purchase both give null here, so both hide the sheet below.
    const Platform::StoreProduct* product = store != nullptr ? store->Sheet() : nullptr;
    if (_sheet == nullptr) {
        return;
    }
    if (product == nullptr) {
        if (_sheet->activeSelf()) {
            _sheet->SetActive(false);
        }
        return;
    }
    // The text is written before the sheet is activated, so it never appears with the previous
    // product's name or price.
    _product->SetText(product->id + " for " + product->localizedPriceText);
    if (!_sheet->activeSelf()) {
        _sheet->SetActive(true);
    }
}
