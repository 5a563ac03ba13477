// The shop window's tabs.
#pragma once

namespace Constants::System {

enum class ShopTabs {
    gems = 0,
    tickets = 1,
};

}  // namespace Constants::System
