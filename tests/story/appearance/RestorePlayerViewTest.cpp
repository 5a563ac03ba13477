// The heroine's figure redrawn from storage: defaults for a heroine not yet created, stored looks,
// tattoo spots, the hair tint, and the redraw after the character changer.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "story/appearance/HeroineBundles.h"
#include "story/appearance/RestorePlayerView.h"

namespace Customisation {
namespace {

// Runs the real RestorePlayerView on a small scene and reads back what it drew. The fixture lists
// the sprite paths, builds a figure with one Image per layer and hands those images to the view. A
// test then writes race, hair, dress or tattoos into the season's document through Season(), and
// calls Load(), UpdatePlayerAppearance() or SetColorHair(). The view reads the document during the
// call, so values have to be stored before it. The checks go by sprite name, or by sprite pointer
// where several sprites share a name.
std::string SpriteName(const Engine::Image* image) {
    // An image without a sprite reads as an empty name, so a layer left undrawn fails a name
    // comparison instead of dereferencing null.
    return image->sprite ? image->sprite->name : "";
}

class RestorePlayerViewTest : public Testing::HeroineWorld {
protected:
    RestorePlayerViewTest() {
        // New documents start in season 3.
        Load("customization_s3", {
                                     {"heroine/body/Latin.png"},
                                     {"heroine/body/European.png"},
                                     {"heroine/faces/asian/Basic.png"},
                                     {"heroine/faces/european/Basic.png"},
                                     {"heroine/faces/european/Smile.png"},
                                     {"heroine/faces/latin/Basic.png"},
                                     {"heroine/faces/latin/Smile.png"},
                                     {"heroine/hair/hair_0.png"},
                                     {"heroine/hair/hair_2.png"},
                                     {"heroine/tattoos/moon-5.png"},
                                     {"heroine/tattoos/rose-15.png"},
                                     {"heroine/tattoos/rosePreview.png"},
                                     {"heroine/tattoos/star-10.png"},
                                     {"heroine/tattoos/wildrose-20.png"},
                                     {"dresses/Casual.png"},
                                     {"dresses/Gold.png"},
                                     {"dresses/Red.png"},
                                 });
        // The sprites are loaded before the figure is built, and the layers are wired by hand,
        // because the view draws into the Image pointers it is given. They have to be set before a
        // test calls view->Load().
        Engine::GameObject& figure = engine->CreateObject("Player");
        view = &figure.AddComponent<RestorePlayerView>();
        view->PlayerBodyImage = &Layer(figure, "Body");
        view->PlayerDressImage = &Layer(figure, "Dress");
        view->PlayerFaceImage = &Layer(figure, "Face");
        view->PlayerHairImage = &Layer(figure, "Hair");
        // The tests rely on exactly five spots: they loop to 5, index up to 4 and use six tattoos
        // as one too many.
        for (int i = 0; i < 5; ++i) {
            view->PlayerTattooSpots.push_back(&Layer(figure, "Tattoo" + std::to_string(i)));
        }
    }

    // Puts the image on a child object of its own, so that one tattoo spot can be switched off
    // without hiding the other layers.
    Engine::Image& Layer(Engine::GameObject& parent, const std::string& name) {
        return engine->CreateObject(name, &parent).AddComponent<Engine::Image>();
    }
    // The index is not checked: it must be 0 to 4.
    Engine::Image* Spot(int i) { return view->PlayerTattooSpots[static_cast<size_t>(i)]; }
    // Appends to the stored list, whose order decides the spots: the first name goes to spot 0.
    // Names are given without the number that ends the sprite name, "rose" for "rose-15".
    void Wear(std::vector<std::string> names) {
        for (auto& name : names) {
            Season().tattoos.Add(std::move(name));
        }
    }

    // Not owned here: the component belongs to the figure that the constructor creates.
    RestorePlayerView* view = nullptr;
};

TEST_F(RestorePlayerViewTest, AHeroineNotYetCreatedIsTheEuropeanDefaultWithNoTattoos) {
    // The alpha of 0.3 must come back as 1.0 while red, green and blue stay, which shows that
    // without a stored colour the tint is kept and just made opaque.
    view->PlayerHairImage->color = {0.2f, 0.4f, 0.6f, 0.3f};
    // Gives Load() something to clear; an untouched empty spot would not show that the sprite is
    // removed.
    Spot(0)->sprite = std::make_shared<Engine::Sprite>(Engine::Sprite{"old", 0, 0, {}});
    view->Load();

    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "European");
    // Stops on null, because two empty results would count as equal in the comparison that
    // follows.
    ASSERT_NE(view->PlayerFaceImage->sprite, nullptr);
    // The European "Basic", not the Asian one listed first.
    EXPECT_EQ(view->PlayerFaceImage->sprite,
              AppearanceAtlas::Named(
                  *AppearanceAtlas::FacesOf(view->Model->FaceAtlas(), "European"), "Basic"));
    EXPECT_EQ(SpriteName(view->PlayerHairImage), "hair_0");
    EXPECT_EQ(view->PlayerHairImage->color, (Engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Casual");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Spot(i)->sprite, nullptr) << i;
        EXPECT_FALSE(Spot(i)->gameObject().activeSelf()) << i;
    }
}

TEST_F(RestorePlayerViewTest, StoredLooksAreDrawnAndAnOutfitTypeWithoutOutfitWearsCasual) {
    Season().race.SetValue(std::string("Latin"));
    Season().hair.SetValue(std::string("hair_2"));
    // The last two digits, 80, are an alpha of about one half; the check below expects 1.0, so
    // they do not reach the tint.
    Season().hair_color.SetValue(std::string("FF000080"));
    Season().dress.SetValue(std::string("Red"));
    Season().currentOutfitType.SetValue(std::string("Party"));
    view->Load();

    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "Latin");
    // Compared by pointer, since the asian, european and latin folders each hold a "Basic" and a
    // name would not tell them apart.
    EXPECT_EQ(view->PlayerFaceImage->sprite,
              AppearanceAtlas::Named(*AppearanceAtlas::FacesOf(view->Model->FaceAtlas(), "Latin"),
                                     "Basic"));
    EXPECT_EQ(SpriteName(view->PlayerHairImage), "hair_2");
    EXPECT_EQ(view->PlayerHairImage->color, (Engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // "Red" is stored, yet the outfit type decides: "Party" has no outfit so far, and the fallback
    // is "Casual", not the stored dress.
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Casual");

    Storage().AddOutfit("Party", "Gold");
    view->Load();
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Gold");
}

TEST_F(RestorePlayerViewTest, TattooSpotsShowTheTattooOfTheWholeNameAndSpotsBeyondStayAsTheyWere) {
    auto kept = std::make_shared<Engine::Sprite>(Engine::Sprite{"kept", 0, 0, {}});
    // Spot 3 is active with a sprite and spot 4 is inactive. With three tattoos worn, both must
    // come out unchanged, so Load() neither clears nor switches spots past the end of the list.
    Spot(3)->sprite = kept;
    Spot(4)->gameObject().SetActive(false);
    Wear({"rose", "star", "wildrose"});
    view->Load();

    // "rose" is part of "wildrose-20", which comes later in atlas order: it is not a match.
    EXPECT_EQ(SpriteName(Spot(0)), "rose-15");
    EXPECT_EQ(SpriteName(Spot(1)), "star-10");
    EXPECT_EQ(SpriteName(Spot(2)), "wildrose-20");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Spot(i)->gameObject().activeSelf()) << i;
    }
    EXPECT_EQ(Spot(3)->sprite, kept);
    EXPECT_TRUE(Spot(3)->gameObject().activeSelf());
    EXPECT_FALSE(Spot(4)->gameObject().activeSelf());
}

TEST_F(RestorePlayerViewTest, MoreTattoosThanSpotsDrawOnlyTheSpotsThereAre) {
    // Six names for five spots: the fifth, "star", lands in spot 4 and the sixth, "rose", is
    // dropped. A name may also occur twice in the list.
    Wear({"moon", "star", "rose", "moon", "star", "rose"});
    view->Load();
    EXPECT_EQ(SpriteName(Spot(4)), "star-10");
}

TEST_F(RestorePlayerViewTest, AfterTheChangerTheFigureKeepsTheLinesEmotionAndItsDress) {
    // Draws the default figure first, so that the dress has a known state, "Casual", before the
    // stored values change.
    view->Load();
    ASSERT_EQ(SpriteName(view->PlayerDressImage), "Casual");
    Season().race.SetValue(std::string("Latin"));
    Season().hair.SetValue(std::string("hair_2"));
    Season().hair_color.SetValue(std::string("00FF00FF"));
    Season().dress.SetValue(std::string("Red"));
    Wear({"star"});
    // Redraws body, face, hair, tint and tattoos from the document but leaves the dress layer
    // alone, which is why the stored "Red" does not show. The face takes the emotion passed in, in
    // place of "Basic".
    view->UpdatePlayerAppearance("Smile");

    EXPECT_EQ(SpriteName(view->PlayerBodyImage), "Latin");
    EXPECT_EQ(view->PlayerFaceImage->sprite,
              AppearanceAtlas::Named(*AppearanceAtlas::FacesOf(view->Model->FaceAtlas(), "Latin"),
                                     "Smile"));
    EXPECT_EQ(SpriteName(view->PlayerHairImage), "hair_2");
    EXPECT_EQ(view->PlayerHairImage->color, (Engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(SpriteName(view->PlayerDressImage), "Casual");
    EXPECT_EQ(SpriteName(Spot(0)), "star-10");
}

TEST_F(RestorePlayerViewTest, HairTintIsAlwaysOpaqueAndUnreadableColoursAreBlack) {
    struct Case {
        const char* hex;
        Engine::Color tint;
    };
    // Six digits or eight are read, in either case, and the last pair of eight is ignored:
    // "0000ff00" is opaque blue despite its 00 alpha. A leading "#", the three-digit form, a
    // non-hex digit and empty text all give black.
    const Case cases[] = {
        {"00FF00", {0, 1, 0, 1}}, {"0000ff00", {0, 0, 1, 1}}, {"FFFFFF80", {1, 1, 1, 1}},
        {"GG0000", {0, 0, 0, 1}}, {"#FF0000", {0, 0, 0, 1}},  {"FFF", {0, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
    };
    for (const Case& test : cases) {
        // Starting from white shows that black was written by this call and not left behind by the
        // case before.
        view->PlayerHairImage->color = Engine::Color::White();
        view->SetColorHair(test.hex);
        EXPECT_EQ(view->PlayerHairImage->color, test.tint) << test.hex;
    }
}

}  // namespace
}  // namespace Customisation
