// The social network SDK, simulated: it reports itself initialised once its Start has run, as the
// real SDK does a moment after start-up. The start-up of the game waits for that. A scene may
// place one with autoInitialize off to hold the start-up until CompleteInitialization().
#pragma once

#include "core/base/ASingletonMonoConcrete.h"

class FacebookManager : public ASingletonMonoConcrete<FacebookManager> {
public:
    static constexpr const char* kTypeName = "FacebookManager";

    bool autoInitialize = true;

    bool IsInitialized() const { return _initialized; }
    void CompleteInitialization() { _initialized = true; }

protected:
    void Start() override {
        if (autoInitialize) {
            CompleteInitialization();
        }
    }

private:
    bool _initialized = false;
};
