// A lazily created, never destroyed single instance of a plain service object.
// Get() creates T with no arguments on first use and then calls its Reset(), the hook a service
// overrides to set itself up (the object pool builds its holder there).
#pragma once

#include "core/base/SingletonRegistry.h"

template <typename T>
class ASingleton {
public:
    virtual ~ASingleton() = default;

    static T& Get() {
        if (_instance == nullptr) {
            _instance = new T();
            SingletonRegistry::Track([] {
                delete _instance;
                _instance = nullptr;
            });
            _instance->Reset();
        }
        return *_instance;
    }

    // True once Get() has created the instance (and it was not dropped since).
    static bool Exists() { return _instance != nullptr; }

    virtual void Reset() {}
    virtual void Clear() {}

protected:
    ASingleton() = default;

private:
    static inline T* _instance = nullptr;
};
