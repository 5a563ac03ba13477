// A premium answer the player bought: the story node and the index of its answer. Once bought,
// that answer stays free. Stored in the document's Purchases list as {"node", "answer"}.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct Purchase {
    std::string node;
    int32_t answer = 0;

    Purchase() = default;
    Purchase(std::string nodeID, int32_t answerIndex)
        : node(std::move(nodeID)), answer(answerIndex) {}

    bool operator==(const Purchase&) const = default;
};
