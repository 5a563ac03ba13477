// The story flags and relationship values stored for one episode of a season. Both maps hold
// tracked holders, so changing one marker sends only that marker. Filled and read by the story's
// markers; the storage only keeps them.
#pragma once

#include <string>

#include "data/values/DataValue.h"
#include "data/values/OrderedMap.h"

struct EpisodeData {
    OrderedMap<std::string, DataValue<bool>> markers;         // flag name -> flag
    OrderedMap<std::string, DataValue<float>> relationships;  // name -> value

    // Calls visit(name, field) for every stored field, in document order.
    template <typename Visit>
    void VisitFields(Visit&& visit) {
        visit("markers", markers);
        visit("relationships", relationships);
    }
};
