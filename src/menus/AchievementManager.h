// The gallery's records: every record of the "achievments" bundle, in bundle order, with its
// picture from the season's illustrations bundle. The records are read again by each InitBundles
// (the window calls it when it opens), so a bundle downloaded since is seen.
#pragma once

#include <functional>
#include <vector>

#include "core/base/ASingletonMonoConcrete.h"
#include "menus/AchievementData.h"

class AchievementManager : public ASingletonMonoConcrete<AchievementManager> {
public:
    static constexpr const char* kTypeName = "AchievementManager";
    static constexpr const char* kRecordsBundle = "achievments";

    std::vector<AchievementData> ListOfAchievments;
    bool isBunlesLoaded = false;

    // Replaces ListOfAchievments with the records of the loaded "achievments" bundle; a record
    // that does not read is left out and logged. Without the bundle the list is empty and
    // isBunlesLoaded stays false.
    void InitBundles();
    // Downloads the gallery bundles that are not loaded yet, one after another, then runs
    // `callback`. A failed download never calls back (the connection error screen takes over).
    void LoadGalleryBundles(std::function<void()> callback);

private:
    void LoadFrom(size_t index, std::function<void()> callback);
};
