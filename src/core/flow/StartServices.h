// The services that must exist from the start of a run, whether or not anything asked for them
// yet: analytics, the two sign-in services, the request queue, the clock, the enum helpers, ads and
// the store. They are created right after the first scene has loaded.
#pragma once

namespace Engine {
class Engine;
}

class StartServices {
public:
    // Creates the start services (each exactly once: they are singletons).
    static void Create();
    // Makes `engine` call Create after its next scene load (the first one of a run).
    static void InstallHook(Engine::Engine& engine);
};
