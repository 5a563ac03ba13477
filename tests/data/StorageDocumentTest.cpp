// The two JSON forms of the storage: the whole document (member order and kinds) and the
// changed-fields document that uploads carry, built by the walk that leaves every holder clean.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/NewStorage.h"
#include "data/PlayerInfoFixture.h"

namespace {

using Json = nlohmann::ordered_json;

class StorageDocumentTest : public PlayerInfoFixture {
protected:
    // The fixture document loaded and saved once, so nothing is marked.
    NewStorage& LoadCleanFixture() {
        NewStorage& storage = Load(ReadFixture("whole_document.json"));
        // Called for its side effect: writing the whole document resets the marks on the holders.
        // The returned text is not needed.
        info().SaveToJSON(true);
        return storage;
    }

    // Reading the changes consumes them, because the save resets the marks it reports. Call this
    // once per set of edits; a second call gives an empty object.
    Json Changes() { return Json::parse(info().SaveToJSON(false)); }
};

TEST_F(StorageDocumentTest, WholeDocumentKeepsEveryMemberValueAndOrderOfTheStoredDocument) {
    const std::string fixture = ReadFixture("whole_document.json");
    Load(fixture);
    const std::string saved = info().SaveToJSON(true);
    // ordered_json compares objects member by member in order.
    EXPECT_EQ(Json::parse(saved), Json::parse(fixture));
    // Kinds that a numeric comparison would hide: integers stay integers, floats stay short.
    EXPECT_NE(saved.find("\"diamonds\":120,"), std::string::npos);
    // The closing brace pins the end of the number. A float 0.1 widened to double and printed in
    // full would read 0.10000000149011612 and miss this search.
    EXPECT_NE(saved.find("\"rio\":0.1}"), std::string::npos);
    EXPECT_NE(saved.find("\"gem_per_ad_respawn_new\":null"), std::string::npos);
}

TEST_F(StorageDocumentTest, WithoutAStorageBothFormsAreNull) {
    // The result is the JSON literal null as text, not an empty string, so it still parses.
    EXPECT_EQ(info().SaveToJSON(true), "null");
    EXPECT_EQ(info().SaveToJSON(false), "null");
}

TEST_F(StorageDocumentTest, SecondChangedFieldsSaveInARowIsEmpty) {
    // No save comes between this load and the two writes, so the count of 2 below also requires
    // that loading itself leaves no marks.
    NewStorage& storage = Load(ReadFixture("whole_document.json"));
    storage.diamonds.SetValue(121);
    storage.seasons.Find("s2")->current_node.SetValue("n7");
    EXPECT_EQ(Changes().size(), 2u);
    EXPECT_EQ(info().SaveToJSON(false), "{}");
}

TEST_F(StorageDocumentTest, WholeSaveAlsoLeavesEveryHolderClean) {
    Load(ReadFixture("whole_document.json"));
    info().SaveToJSON(true);
    EXPECT_EQ(info().SaveToJSON(false), "{}");
}

TEST_F(StorageDocumentTest, OneChangedFieldIsTheOnlyMember) {
    NewStorage& storage = LoadCleanFixture();
    // Any holder still marked from loading would show up as an extra member, which is why the
    // fixture is saved once beforehand.
    storage.diamonds.SetValue(121);
    EXPECT_EQ(Changes(), Json::parse(R"({"diamonds": 121})"));
}

// One edit made to a clean storage and the document it must produce. Both sides are parsed before
// comparing, so spacing in the literal is free, but ordered_json makes the order of members count.
struct ChangeCase {
    const char* name;
    std::function<void(NewStorage&)> change;
    const char* expected;  // the whole changed-fields document
};

TEST_F(StorageDocumentTest, ChangesInsideSeasonsAreSentUnderTheirDottedPaths) {
    const ChangeCase cases[] = {
        {"a season's single value",
         [](NewStorage& s) { s.seasons.Find("s2")->current_node.SetValue("node_18"); },
         R"({"seasons.s2.current_node": "node_18"})"},
        {"an outfit",
         [](NewStorage& s) { s.seasons.Find("s2")->outfits.Find("Party")->SetValue("red"); },
         R"({"seasons.s2.outfits.Party": "red"})"},
        {"a marker of an episode already stored",
         [](NewStorage& s) {
             // The entries on the way down are looked up, not added, so no dictionary on the path
             // is marked. The walk therefore descends to the marker and joins the keys with dots;
             // a key with a space, such as "episode 2", goes in unchanged.
             s.seasons.Find("s2")
                 ->episodes.Find("episode 2")
                 ->markers.Find("met_rio")
                 ->SetValue(false);
         },
         R"({"seasons.s2.episodes.episode 2.markers.met_rio": false})"},
        {"a relationship of an episode already stored",
         [](NewStorage& s) {
             s.seasons.Find("s1")
                 ->episodes.Find("episode 1")
                 ->relationships.Find("rio")
                 ->SetValue(2.5f);
         },
         R"({"seasons.s1.episodes.episode 1.relationships.rio": 2.5})"},
        {"a list, sent whole", [](NewStorage& s) { s.Purchases.Add(Purchase("node_41", 2)); },
         R"({"Purchases": [{"node": "node_12", "answer": 1}, {"node": "node_40", "answer": 0},
                           {"node": "node_41", "answer": 2}]})"},
    };
    for (const ChangeCase& testCase : cases) {
        // Each case loads the fixture again, so edits from an earlier case cannot reach this one.
        NewStorage& storage = LoadCleanFixture();
        testCase.change(storage);
        EXPECT_EQ(Changes(), Json::parse(testCase.expected)) << testCase.name;
    }
}

TEST_F(StorageDocumentTest, ANewEpisodeSendsTheWholeEpisodesDictionaryOfItsSeason) {
    NewStorage& storage = LoadCleanFixture();
    EpisodeData added;
    added.markers.Set("kissed_jade", DataValue<bool>(true));
    // Adding a key marks the episodes dictionary itself, so the path stops at seasons.s2.episodes
    // instead of naming episode 3. The episode is moved in, so the local must not be read
    // afterwards.
    storage.seasons.Find("s2")->episodes.Add("episode 3", std::move(added));
    // An unrelated marker change inside the same dictionary travels inside the whole copy.
    storage.seasons.Find("s2")
        ->episodes.Find("episode 1")
        ->markers.Find("arrived")
        ->SetValue(false);

    // The changed marker has no dotted member of its own: episode 1 carries arrived as false
    // inside the copy. Untouched episodes are included too, since a marked dictionary is sent in
    // full.
    const Json expected = Json::parse(R"({"seasons.s2.episodes": {
        "episode 1": {"markers": {"arrived": false}, "relationships": {"jade": 0.25}},
        "episode 2": {"markers": {"met_rio": true}, "relationships": {"jade": 1.25, "rio": 7}},
        "episode 3": {"markers": {"kissed_jade": true}, "relationships": {}}}})");
    EXPECT_EQ(Changes(), expected);
    // If the reset stopped at the marked dictionary, this second save would still report
    // seasons.s2.episodes.episode 1.markers.arrived.
    EXPECT_EQ(info().SaveToJSON(false), "{}") << "the markers sent inside were reset too";
}

TEST_F(StorageDocumentTest, DictionaryFormHoldsTheSameMembersAsTheJsonForm) {
    NewStorage& storage = LoadCleanFixture();
    storage.seasons.Find("s2")
        ->episodes.Find("episode 2")
        ->markers.Find("met_rio")
        ->SetValue(false);
    // Written after the marker but expected before it in the key list: the order follows the walk
    // over the storage, not the order of the writes.
    storage.tickets.SetValue(3);
    UntypedValue changes = info().GetAllDataValues(storage, false);
    const auto* dict = changes.As<std::shared_ptr<UntypedDict>>();
    // The pointer is null when the value holds another kind, so the test stops here before the
    // lines below dereference it.
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ((*dict)->Keys(), (std::vector<std::string>{
                                   "tickets", "seasons.s2.episodes.episode 2.markers.met_rio"}));
    EXPECT_EQ(*(*dict)->Find("tickets")->As<int64_t>(), 3);
    EXPECT_FALSE(*(*dict)->Find("seasons.s2.episodes.episode 2.markers.met_rio")->As<bool>());

    // With true the marks do not matter, so members that were not edited appear as well.
    UntypedValue whole = info().GetAllDataValues(storage, true);
    const auto& top = **whole.As<std::shared_ptr<UntypedDict>>();
    std::vector<std::string> jsonKeys;
    // Parsing into ordered_json keeps the members as they stand in the file. The default nlohmann
    // object sorts its keys, and the comparison below would then test the wrong order.
    const Json fixture = Json::parse(ReadFixture("whole_document.json"));
    for (const auto& member : fixture.items()) {
        jsonKeys.push_back(member.key());
    }
    EXPECT_EQ(top.Keys(), jsonKeys);
    // Nested dictionaries are held through shared_ptr: the first star follows the pointer that As
    // returns, the second the shared_ptr itself.
    const auto& seasons = **top.Find("seasons")->As<std::shared_ptr<UntypedDict>>();
    const auto& s2 = **seasons.Find("s2")->As<std::shared_ptr<UntypedDict>>();
    EXPECT_EQ(*s2.Find("Name")->As<std::string>(), "Mara");
    EXPECT_EQ((*s2.Find("tattoos")->As<std::shared_ptr<StringList>>())->size(), 1u);
}

// Since -0.0f equals 0.0f, comparing numbers could not tell the two apart. The test therefore
// looks for the digit in the text, then loads that text and requires the next save to match it
// character for character.
TEST_F(StorageDocumentTest, NegativeZeroIsWrittenAsZeroSoTheDocumentReadsBackToItself) {
    NewStorage& storage = LoadCleanFixture();
    storage.seasons.Find("s1")
        ->episodes.Find("episode 1")
        ->relationships.Find("rio")
        ->SetValue(-0.0f);
    const std::string first = info().SaveToJSON(true);
    EXPECT_NE(first.find("\"rio\":0}"), std::string::npos);
    Load(first);
    EXPECT_EQ(info().SaveToJSON(true), first);
}

TEST_F(StorageDocumentTest, TextsAndKeysNeedingEscapesAreWrittenAsValidJson) {
    // The escapes sit at different offsets: last of 8 bytes in the sevench text, at the ninth byte
    // after 12345678, at the eleventh after 1234567890. A writer that copies text in blocks meets
    // them at a block's end and in the remainder. The text with a NUL passes its length, 6,
    // because construction from a plain literal would stop at the zero byte.
    const std::string texts[] = {
        "plain",
        "say \"hi\"",
        "back\\slash",
        "tab\there",
        "line\nfeed",
        "sevench\"",
        "sixteen_chars_\\x",
        std::string("nul\0in", 6),
        "caf\xC3\xA9 \x7F",
        "twenty-four bytes long\x01",
        "a\\b",
        "12345678\\",
        "1234567890\"",
    };
    for (const std::string& text : texts) {
        NewStorage& storage = LoadCleanFixture();
        storage.seasons.Find("s2")->Name.SetValue(text);
        // The text serves as both key and value, so escaping of member names is covered along with
        // that of values.
        storage.AddOutfit(text, text);  // outfits of the current season, s2
        const Json whole = Json::parse(info().SaveToJSON(true));
        EXPECT_EQ(whole.at("seasons").at("s2").at("Name"), text);
        // Looking up by the original text throws if the key was altered on the way, so a damaged
        // key fails the test as well as a damaged value.
        EXPECT_EQ(whole.at("seasons").at("s2").at("outfits").at(text), text);
    }
}

TEST_F(StorageDocumentTest, TextThatIsNotUtf8IsRepairedSoTheDocumentReadsBack) {
    NewStorage& storage = LoadCleanFixture();
    // The byte FF cannot occur in UTF-8. It comes back as U+FFFD, the replacement character, whose
    // three bytes EF BF BD stand between "Ma" and "ra" below.
    storage.seasons.Find("s1")->Name.SetValue(std::string("Ma\xFFra"));
    const std::string saved = info().SaveToJSON(true);
    // Loading takes the storage under a data member, so the saved text is wrapped before it is
    // read back.
    ASSERT_TRUE(info().LoadFromJSON("{\"data\":" + saved + "}").Ok());
    EXPECT_EQ(info().Storage->seasons.Find("s1")->Name.Value(), "Ma\xEF\xBF\xBDra");
}

}  // namespace
