// Who decides at each choice of a playthrough (an answer, a dress, a hub entry): random walks
// from a seed, or every path in turn. A path is the list of choices made; the path chooser
// replays a prefix and takes the first option after it, then moves on to the next path.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace Qa {

class Chooser {
public:
    virtual ~Chooser() = default;
    // One of `options` (at least 1) choices, 0-based.
    virtual int Choose(int options) = 0;
};

class RandomChooser final : public Chooser {
public:
    explicit RandomChooser(std::uint64_t seed) : _random(seed) {}
    int Choose(int options) override;

private:
    std::mt19937_64 _random;
};

class PathChooser final : public Chooser {
public:
    int Choose(int options) override;
    // Moves on to the next path not played yet, in depth-first order; false when every path
    // has been played. Call after each playthrough.
    bool Next();

private:
    std::vector<int> _prefix;
    std::vector<std::pair<int, int>> _taken;  // choice and options, in the order made
};

}  // namespace Qa
