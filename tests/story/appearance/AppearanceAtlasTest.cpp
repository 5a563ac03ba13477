// Grouping of the customisation bundle's sprites: the path tests, faces by the first race word in
// race order, bundle order inside a group, and empty groups built again once art is there.
#include <gtest/gtest.h>

#include "story/appearance/AppearanceAtlas.h"
#include "story/appearance/HeroineBundles.h"

namespace Customisation {
namespace {

using Testing::MakeBundle;

// Keeps the order of the list, so comparisons check order as well as content.
std::vector<std::string> Names(const SpriteList& sprites) {
    std::vector<std::string> names;
    for (const auto& sprite : sprites) {
        names.push_back(sprite->name);
    }
    return names;
}

// The group tests and the race lookup are independent of each other: "heroine/body/european.png"
// is both a body and a European face.
TEST(AppearanceAtlasTest, PathsLandInTheirGroupsByPlainSubstringTests) {
    struct Case {
        const char* path;
        bool body, hair, tattoo, preview;
        const char* race;  // nullptr: no face list
    };
    // "somebody" counts as a body because it contains "body". A preview is told by its path too:
    // "rosepreview.png" inside the tattoos folder is a preview and no longer a tattoo.
    const Case cases[] = {
        {"heroine/body/european.png", true, false, false, false, "European"},
        {"heroine/somebody/plain.png", true, false, false, false, nullptr},
        {"heroine/hair/hair_3.png", false, true, false, false, nullptr},
        {"heroine/tattoos/rose-15.png", false, false, true, false, nullptr},
        {"heroine/tattoos/rosepreview.png", false, false, false, true, nullptr},
        {"heroine/tattoopreviews/rose.png", false, false, false, true, nullptr},
        // "asian" inside "caucasian" is tested before "european".
        {"caucasian/european/basic.png", false, false, false, false, "Asian"},
        {"faces/arabian/smile.png", false, false, false, false, "Arabian"},
        {"faces/afro/smile.png", false, false, false, false, "Afro"},
        {"dresses/casual.png", false, false, false, false, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(AppearanceAtlas::IsBodyPath(test.path), test.body);
        EXPECT_EQ(AppearanceAtlas::IsHairPath(test.path), test.hair);
        EXPECT_EQ(AppearanceAtlas::IsTattooPath(test.path), test.tattoo);
        EXPECT_EQ(AppearanceAtlas::IsTattooPreviewPath(test.path), test.preview);
        const auto race = AppearanceAtlas::RaceOfPath(test.path);
        // Stops the test on a mismatch, so the race name is compared only when both sides have
        // one.
        ASSERT_EQ(race.has_value(), test.race != nullptr);
        if (race) {
            // RaceOfPath gives an index into Races(), not a name.
            EXPECT_STREQ(AppearanceAtlas::Races()[*race].key, test.race);
        }
    }
}

TEST(AppearanceAtlasTest, FacesAreKeyedInRaceOrderWithEveryKeyAndTheFirstRaceWordDecides) {
    auto bundle = MakeBundle("customization_s1", {
                                                     {"caucasian/european/Basic.png"},
                                                     {"faces/latin/Basic.png"},
                                                     {"faces/latin/Smile.png"},
                                                     {"heroine/body/european/European.png"},
                                                     {"heroine/hair/hair_0.png"},
                                                 });
    // The atlas gets a function that returns a raw pointer. The local shared_ptr keeps the bundle
    // alive and has to last as long as the atlas is used.
    AppearanceAtlas atlas([&] { return bundle.get(); });
    const FaceLists& faces = atlas.FaceAtlas();
    std::vector<std::string> keys;
    for (const auto& [key, list] : faces) {
        keys.push_back(key);
    }
    // All seven keys are there in race order, not alphabetical, although this bundle has no art
    // for Black, Indian, Afro or Arabian.
    EXPECT_EQ(keys, (std::vector<std::string>{"Asian", "European", "Black", "Indian", "Latin",
                                              "Afro", "Arabian"}));
    EXPECT_EQ(Names(*AppearanceAtlas::FacesOf(faces, "Asian")), std::vector<std::string>{"Basic"});
    // A body stored under a race word's folder also lands in that race's faces: harmless, since
    // layers are picked by exact sprite name.
    EXPECT_EQ(Names(*AppearanceAtlas::FacesOf(faces, "European")),
              std::vector<std::string>{"European"});
    EXPECT_EQ(Names(*AppearanceAtlas::FacesOf(faces, "Latin")),
              (std::vector<std::string>{"Basic", "Smile"}));
    // A known race without art gives an empty list, while an unknown key gives a null pointer, so
    // callers have to tell the two apart.
    EXPECT_TRUE(AppearanceAtlas::FacesOf(faces, "Black")->empty());
    EXPECT_EQ(AppearanceAtlas::FacesOf(faces, "Martian"), nullptr);
}

// Bundle order is not the order of the list passed in: wildrose-20 is added before rose-15 but
// comes back after it. The order matches a comparison of the paths as text, so hair_10 precedes
// hair_2.
TEST(AppearanceAtlasTest, GroupsKeepBundleOrderAndSpriteNamesWithTheirCase) {
    auto bundle = MakeBundle("customization_s1", {
                                                     {"heroine/tattoos/wildrose-20.png"},
                                                     {"heroine/tattoos/rose-15.png"},
                                                     {"heroine/tattoos/rosePreview.png"},
                                                     {"heroine/hair/hair_10.png"},
                                                     {"heroine/hair/hair_2.png"},
                                                 });
    AppearanceAtlas atlas([&] { return bundle.get(); });
    EXPECT_EQ(Names(atlas.TattooAtlas()), (std::vector<std::string>{"rose-15", "wildrose-20"}));
    // The capital P does not keep the sprite out of the preview group, and the name still comes
    // back with it.
    EXPECT_EQ(Names(atlas.TattooPreviewAtlas()), std::vector<std::string>{"rosePreview"});
    EXPECT_EQ(Names(atlas.HairAtlas()), (std::vector<std::string>{"hair_10", "hair_2"}));
    // Lookup by name is case-sensitive and gives null when nothing matches.
    EXPECT_EQ(AppearanceAtlas::Named(atlas.HairAtlas(), "Hair_2"), nullptr);
    ASSERT_NE(AppearanceAtlas::Named(atlas.HairAtlas(), "hair_2"), nullptr);
    // MakeBundle fills in a 2x1 PNG when no bytes are given, so a width of 2 shows that the image
    // was decoded.
    EXPECT_EQ(AppearanceAtlas::Named(atlas.HairAtlas(), "hair_2")->width, 2);
}

// The lambda captures the shared_ptr variable by reference, so assigning another bundle to it is
// all the atlas needs to see new art. A group found empty must not be kept as the final answer.
TEST(AppearanceAtlasTest, EmptyGroupsAreBuiltAgainOnTheNextRequest) {
    std::shared_ptr<Content::Bundle> bundle =
        MakeBundle("customization_s1", {{"dresses/Casual.png"}});
    AppearanceAtlas atlas([&] { return bundle.get(); });
    EXPECT_TRUE(atlas.HairAtlas().empty());
    EXPECT_TRUE(atlas.BodyAtlas().empty());

    bundle = MakeBundle("customization_s1", {{"body/European.png"}, {"hair/hair_0.png"}});
    // The folder in front does not matter: "hair/hair_0.png" is found without "heroine/".
    EXPECT_EQ(Names(atlas.HairAtlas()), std::vector<std::string>{"hair_0"});
    EXPECT_EQ(Names(atlas.BodyAtlas()), std::vector<std::string>{"European"});
}

// The face map has its seven keys even with no bundle, so its size cannot show that art is
// missing; only the empty lists inside can.
TEST(AppearanceAtlasTest, FacesMadeWhileTheBundleIsMissingAreMadeAgainOnceItIsLoaded) {
    // The pointer is null at first, so the atlas has to cope with a function that returns no
    // bundle.
    std::shared_ptr<Content::Bundle> bundle;
    AppearanceAtlas atlas([&] { return bundle.get(); });
    EXPECT_EQ(atlas.FaceAtlas().size(), 7u);
    EXPECT_TRUE(AppearanceAtlas::FacesOf(atlas.FaceAtlas(), "European")->empty());

    bundle = MakeBundle("customization_s1", {{"faces/european/Basic.png"}});
    EXPECT_EQ(Names(*AppearanceAtlas::FacesOf(atlas.FaceAtlas(), "European")),
              std::vector<std::string>{"Basic"});
}

}  // namespace
}  // namespace Customisation
