// The on-screen layout of a balance counter, shared by every screen that shows one: a caption,
// the balance, and the "+N"/"-N" change that rises and fades.
#pragma once

#include "core/base/Currency.h"

namespace Engine {
class GameObject;
}
class ResourceComponent;

class CurrencyCounterLayout {
public:
    // Builds the counter into `object` (usually the button that opens the shop) and returns it;
    // a ticket counter's refill countdown is the caller's to add.
    static ResourceComponent& AddCounter(Engine::GameObject& object, Currency type,
                                         const char* caption);
};
