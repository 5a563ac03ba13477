// Runs routines that must outlive the scene that started them: they belong to this persistent
// component instead of a scene object, so a scene load does not stop them.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/engine/Routine.h"

class CoroutineManager : public ASingletonMonoConcrete<CoroutineManager> {
public:
    static constexpr const char* kTypeName = "CoroutineManager";

    // Starts `routine` (it runs at once up to its first wait) and returns its handle.
    Engine::RoutineHandle StartMyCoroutine(Engine::Routine routine) {
        return StartCoroutine(std::move(routine));
    }
    void StopMyCoroutine(const Engine::RoutineHandle& routine) { StopCoroutine(routine); }
};
