// The figure layers of a dialogue line: the heroine's from the customisation bundle (her pose or
// the dress she wears, the face of her race) and another character's from its own bundle; the
// add-on layer only for a line that names one.
#include <gtest/gtest.h>

#include "story/appearance/HeroineBundles.h"
#include "story/appearance/LineLayers.h"

namespace Customisation {
namespace {

std::string NameOf(const Engine::SpritePtr& sprite) {
    return sprite ? sprite->name : "<none>";
}

class LineLayersTest : public Testing::HeroineWorld {
protected:
    // The base class has already made the storage document and the bundle table is filled here.
    // Only kai's bundle has a Party sprite and only the heroine's has Gold and Swims, so a dress
    // name shows which bundle it came from.
    LineLayersTest() {
        Load("customization_s3", {{"faces/european/Smile.png"},
                                  {"faces/latin/Smile.png"},
                                  {"dresses/Casual.png"},
                                  {"dresses/Gold.png"},
                                  {"dresses/Swims.png"},
                                  {"addons/Glasses.png"}});
        // The bundle key is lower case while the character's name is "Kai"; the lookup still has
        // to find it.
        Load("kai", {{"kai/Party.png"}, {"kai/Smile.png"}, {"kai/Hat.png"}});
        heroine.Name = "Player";
        heroine.isPlayerS3 = true;
        kai.Name = "Kai";
    }

    Dialogue::CharacterInfo heroine;
    Dialogue::CharacterInfo kai;
};

TEST_F(LineLayersTest, EachSpeakerDrawsFromItsOwnArt) {
    // The worn outfit is found in two steps: the season names the type "Party", and the stored
    // outfit for that type is "Gold". The heroine's expected dress is therefore Gold, not Party.
    Season().race.SetValue(std::string("Latin"));
    Season().currentOutfitType.SetValue(std::string("Party"));
    Storage().AddOutfit("Party", "Gold");
    struct Case {
        const char* label;
        bool isHeroine;
        const char* pose;
        const char* addon;
        const char* dress;
        bool addonShown;
        const char* addonSprite;
    };
    // Both "None" and an empty string mean no add-on. A pose of "None" falls back to the outfit
    // worn, while "Swims" replaces it.
    const Case cases[] = {
        {"heroine, no pose: the outfit worn", true, "None", "None", "Gold", false, "<none>"},
        {"heroine in a pose", true, "Swims", "", "Swims", false, "<none>"},
        {"heroine with an add-on", true, "None", "Glasses", "Gold", true, "Glasses"},
        {"another character", false, "Party", "Hat", "Party", true, "Hat"},
        {"another character, no add-on", false, "Party", "None", "Party", false, "<none>"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        ::Model::Scenes::EpisodeModel model;
        const LineLayers layers =
            LineLayers::Of(model, test.isHeroine ? heroine : kai, test.pose, "Smile", test.addon);
        EXPECT_EQ(NameOf(layers.dress), test.dress);
        // Every face here is called Smile, so this shows only that one was found; the next test
        // checks whose it is.
        EXPECT_EQ(NameOf(layers.face), "Smile");
        EXPECT_EQ(layers.addonShown, test.addonShown);
        EXPECT_EQ(NameOf(layers.addon), test.addonSprite);
        // Only the heroine's lines record their emotion in the model. The model is new for each
        // case, otherwise her "Smile" would still be there when Kai's rows are checked.
        EXPECT_EQ(model.CurrentEmotion, test.isHeroine ? "Smile" : "");
    }
}

// Both races have a sprite named Smile, so the test compares pointers. That works only while the
// model's face lists hand out the same sprite objects that the layers took.
TEST_F(LineLayersTest, TheHeroinesFaceIsTheOneOfHerRace) {
    Season().race.SetValue(std::string("Latin"));
    ::Model::Scenes::EpisodeModel model;
    const LineLayers layers = LineLayers::Of(model, heroine, "None", "Smile", "None");
    // Checked first, because a missing face would equal a failed lookup, both being null.
    ASSERT_NE(layers.face, nullptr);
    EXPECT_EQ(layers.face, AppearanceAtlas::Named(
                               *AppearanceAtlas::FacesOf(model.FaceAtlas(), "Latin"), "Smile"));
    EXPECT_NE(layers.face, AppearanceAtlas::Named(
                               *AppearanceAtlas::FacesOf(model.FaceAtlas(), "European"), "Smile"));
}

}  // namespace
}  // namespace Customisation
