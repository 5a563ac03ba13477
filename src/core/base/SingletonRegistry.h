// Keeps track of the plain singletons created so far, so that a test program that runs many tests
// in one process can drop them all between tests and start the next test from fresh services.
// The game itself never drops a singleton: they live for the whole process.
#pragma once

#include <functional>
#include <vector>

class SingletonRegistry {
public:
    // Remembers how to delete one singleton; called by ASingleton when it creates its instance.
    static void Track(std::function<void()> drop) { Drops().push_back(std::move(drop)); }

    // Deletes every tracked singleton, newest first, and forgets them. The next Get() of each
    // creates a new instance. Nothing may still hold a reference to a dropped instance.
    static void DropAll() {
        auto drops = std::move(Drops());
        Drops().clear();
        for (auto it = drops.rbegin(); it != drops.rend(); ++it) {
            (*it)();
        }
    }

private:
    static std::vector<std::function<void()>>& Drops() {
        static std::vector<std::function<void()>> drops;
        return drops;
    }
};
