// A lazily created, never destroyed single instance of a plain service object.
// Get() creates T with no arguments on first use and then calls its Reset(), the hook a service
// overrides to set itself up (the object pool builds its holder there).
#pragma once

template <typename T>
class ASingleton {
public:
    virtual ~ASingleton() = default;

    static T& Get() {
        if (_instance == nullptr) {
            _instance = new T();
            _instance->Reset();
        }
        return *_instance;
    }

    virtual void Reset() {}
    virtual void Clear() {}

protected:
    ASingleton() = default;

private:
    static inline T* _instance = nullptr;
};
