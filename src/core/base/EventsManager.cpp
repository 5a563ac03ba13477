// Out-of-line part of the event bus; the typed operations are templates in the header.
#include "core/base/EventsManager.h"

#include <algorithm>

void EventsManager::ClearAllEventsBut(std::span<const std::type_index> except) {
    for (auto& [type, list] : events) {
        if (std::find(except.begin(), except.end(), type) == except.end()) {
            list->Clear();
        }
    }
}
