// The component through which the game reaches its local file store: a persistent object named
// "LocalSaveManager" holding one LocalSaveManager, whose file paths are fixed when it is created.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"
#include "data/LocalSaveManager.h"

class LocalSaveManagerHost : public ASingletonMonoConcrete<LocalSaveManagerHost> {
public:
    static constexpr const char* kTypeName = "LocalSaveManager";

    LocalSaveManager files;
};
