/*
 * Builds an untyped value from a nullable text, where an absent text leaves the variant in its
 * default null state, and names the kind a value holds.
 */
#include "data/values/UntypedValue.h"

UntypedValue::UntypedValue(const NullableString& value) {
    if (value) {
        _value = *value;
    }
}

std::string_view UntypedValue::KindName() const {
    // Indexed by the variant's active alternative, so the order must follow Variant; the assertion
    // catches a wrong count, not a swapped pair.
    constexpr std::string_view names[] = {"null",
                                          "boolean",
                                          "integer",
                                          "number",
                                          "number",
                                          "text",
                                          "date-time",
                                          "list of texts",
                                          "list of purchases",
                                          "dictionary of episodes",
                                          "dictionary"};
    static_assert(std::size(names) == std::variant_size_v<Variant>);
    return names[_value.index()];
}
