// The daily-reward window's objects: a row of seven day buttons with their claim highlights and
// fades, the flying-icon template and Close. Built, inactive, into the scene being loaded.
#pragma once

class DalyRewardController;

namespace Engine {
class GameObject;
}

class DailyRewardLayout {
public:
    static DalyRewardController& Build(Engine::GameObject& parent);
};
