/*
 * Finds an embedded text by exact, case-sensitive name, scanning the table until the first match.
 */
#include "platform/services/Resources.h"

namespace Platform {

std::optional<std::string_view> Resources::Find(std::string_view name) {
    for (const Entry& entry : All()) {
        if (entry.name == name) {
            return entry.text;
        }
    }
    return std::nullopt;
}

}  // namespace Platform
