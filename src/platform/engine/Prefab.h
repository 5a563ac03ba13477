// A prefab is a builder: a name and a function that fills a fresh object of that name with its
// components and children. Instantiating calls it; there is no reflection and no deep copy.
#pragma once

#include <functional>
#include <string>

namespace Engine {

class GameObject;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace Engine
