// Per-frame callbacks for code that is not a component, or that wants its per-frame work to follow
// a time scale: once a frame the unscaled list is called with the frame time, then the scaled list
// with the frame time times TimeScale. The slot rules of UpdateList make it safe to subscribe and
// unsubscribe from inside a callback.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"
#include "core/base/UpdateList.h"

class GameUpdateManager : public ASingletonMonoConcrete<GameUpdateManager> {
public:
    static constexpr const char* kTypeName = "GameUpdateManager";

    UpdateList updateListeners;
    UpdateList unscaledUpdateListeners;
    float TimeScale = 1.0f;

    void update_Subscribe(const UpdateCallback& callback, bool unsubscribeIfExist) {
        updateListeners.Subscribe(callback, unsubscribeIfExist);
    }
    void update_Unsubscribe(const UpdateCallback& callback) {
        updateListeners.Unsubscribe(callback);
    }
    void update_Subscribe_Unscaled(const UpdateCallback& callback, bool unsubscribeIfExist) {
        unscaledUpdateListeners.Subscribe(callback, unsubscribeIfExist);
    }
    void update_Unsubscribe_Unscaled(const UpdateCallback& callback) {
        unscaledUpdateListeners.Unsubscribe(callback);
    }

protected:
    void Update(float deltaSeconds) override {
        unscaledUpdateListeners.Walk(deltaSeconds);
        updateListeners.Walk(deltaSeconds * TimeScale);
    }
};
