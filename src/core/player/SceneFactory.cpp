// The log line of SceneFactory::Load, out of the template.
#include "core/player/SceneFactory.h"

#include <string>

#include "core/base/Dbg.h"

void LogSceneFactoryLoadFailure(bool noPlayerManager) {
    Dbg::Log(std::string("[SceneFactory] :: Load :: ") +
                 (noPlayerManager ? "no PlayerManager on \"GameManager\"" : "no view in the scene"),
             Dbg::Red);
}
