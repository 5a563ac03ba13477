// Content bundles and their table of loaded bundles. Only its registry entry exists so far; the
// bundles come with the content work.
#pragma once

#include "core/ASingletonMonoConcrete.h"

class NewBundlesManager : public ASingletonMonoConcrete<NewBundlesManager> {
public:
    static constexpr const char* kTypeName = "NewBundlesManager";
};
