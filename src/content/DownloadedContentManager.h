// The record of downloaded content: one flag per bundle name saying whether the bundle can be
// used without a new download. Rebuilt once per start (LoadContentInfo) from the versions the
// content server announces and what the bundle cache holds; the menus set a poster flag once
// they have loaded that poster bundle. Main thread only; reached as
// GameCore::loadedContentManager().
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/base/ASingleton.h"

class DownloadedContentManager : public ASingleton<DownloadedContentManager> {
public:
    std::map<std::string, bool> loadedContent;

    // Empties the record, then fills it: each season's posters flag as its version arrives
    // (whether the cache holds that version), and false for the gallery bundles once their
    // manifests have been read, when `callback` runs. The poster flags may still be arriving
    // then.
    void LoadContentInfo(std::function<void()> callback);

    // The flag of `key`; false (logged) when there is none.
    bool GetLoadedContentValue(const std::string& key) const;
    // Adds or replaces the flag of `key`.
    void SetLoadedContent(const std::string& key, bool value);
};
