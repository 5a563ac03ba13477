// Speed of the storage document's JSON forms on a large player: four seasons of 42 episodes with
// 20 story flags and 8 relationships each, and 200 bought answers (about 135 KB). Each of our
// operations runs beside the same text handled by a general JSON tree (nlohmann::ordered_json)
// and by a bare simdjson parse and walk, so the ratios come from one run on one machine.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "backend/GameData.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/services/LogSink.h"

namespace {

using Json = nlohmann::ordered_json;

// The generated keys run from s1, episode 1 and flag 0 up to these limits.
// SaveChanged_AfterOneChange looks up season s2, episode 42 and flag 7 by literal name, so fewer
// than 2 seasons, 42 episodes or 8 flags would leave it nothing to find.
constexpr int kSeasons = 4;
constexpr int kEpisodes = 42;
constexpr int kFlags = 20;
constexpr int kRelationships = 8;
constexpr int kPurchases = 200;

Json Episode(int season, int episode) {
    Json markers = Json::object();
    for (int flag = 0; flag < kFlags; ++flag) {
        // The season and episode are part of the key, so no marker name repeats across the
        // document, while relationship names recur in every episode. About a third of the flags
        // are true: episode 42 with flag 6 gives 48 % 3 = 0, true.
        markers["s" + std::to_string(season) + "_ep" + std::to_string(episode) + "_decision_" +
                std::to_string(flag)] = (flag + episode) % 3 == 0;
    }
    Json relationships = Json::object();
    for (int other = 0; other < kRelationships; ++other) {
        // The product is taken before the remainder, so values run from -3 to 5 in half steps:
        // episode 42 with other 3 gives 126 % 17 = 7, then 0.5.
        relationships["relationship_" + std::to_string(other)] = (episode * other % 17) * 0.5 - 3;
    }
    return Json{{"markers", markers}, {"relationships", relationships}};
}

Json Season(int season) {
    Json episodes = Json::object();
    std::string passed;
    for (int episode = 1; episode <= kEpisodes; ++episode) {
        episodes["episode " + std::to_string(episode)] = Episode(season, episode);
        // The newline goes before every number but the first, giving "1\n2\n...\n42" with no
        // trailing newline.
        passed += (episode > 1 ? "\n" : "") + std::to_string(episode);
    }
    // nlohmann turns a brace list into an object when every element is a pair starting with a
    // string, and into an array otherwise. So outfits becomes an object, while dressPurchases, a
    // list of two plain strings, becomes an array.
    return Json{{"current_episode", "episode 42"},
                {"current_build", "Finale"},
                {"current_node", "node_8812"},
                {"Name", "Mara"},
                {"race", "race_2"},
                {"hair", "hair_5"},
                {"hair_color", "#6B3A2A"},
                {"bg", "beach_night"},
                {"bg_direction", "left"},
                {"dress", "gold_gown"},
                {"inactive_buttons", "talk_jade\ntalk_rio\n"},
                {"globalscreen", "talk_jade\ntalk_rio\ntalk_sam\n"},
                {"complete_episodes", ""},
                {"isEpisodeStarted", true},
                {"isCompleted", false},
                {"music", "theme_evening"},
                {"episodes", episodes},
                {"achievmentArray", {"first_date", "heartbreaker"}},
                {"tattoos", {"rose_wrist"}},
                {"episodesPassed", passed},
                {"outfits", {{"Casual", "tshirt"}, {"Party", "gold_gown"}}},
                {"currentOutfitType", "Party"},
                {"dressPurchases", {"gold_gown", "red_dress"}},
                {"tattoosPurchases", {"rose_wrist"}}};
}

std::string LargeResponse() {
    Json purchases = Json::array();
    for (int i = 0; i < kPurchases; ++i) {
        purchases.push_back({{"node", "node_" + std::to_string(1000 + i * 7)}, {"answer", i % 3}});
    }
    Json seasons = Json::object();
    for (int season = 1; season <= kSeasons; ++season) {
        seasons["s" + std::to_string(season)] = Season(season);
    }
    const Json days = Json::array({"", "", "", "", "", "", ""});
    Json document = {{"id", "player-0042"},
                     {"diamonds", 120},
                     {"tickets", 2},
                     {"current_season", "s2"},
                     {"globalscreen_tutorial", true},
                     {"socialPlatform", "GuestAccount"},
                     {"deviceOS", "Linux"},
                     {"appVersion", "1.4.0"},
                     {"sorryArray", {"sorry-2024-04"}},
                     {"Purchases", purchases},
                     {"iapTransactions", {"txn-100", "txn-101"}},
                     {"bonusDateTimes", days},
                     {"bonusAvable", days},
                     {"bonusEnabled", days},
                     {"tickets_respawn", "2024-05-01T10:00:00.123Z"},
                     {"gem_per_ad_respawn_new", nullptr},
                     {"gem_per_video_new", 0},
                     {"seasons", seasons}};
    // The player document sits under "data", the form LoadFromJSON is given.
    // SaveWhole_NlohmannOrderedDump has to take it out again.
    return Json{{"data", document}}.dump();
}

const std::string& Response() {
    // Built on the first call and kept until exit, so every benchmark reads the same text and the
    // pointers handed to simdjson stay valid.
    static const std::string text = LargeResponse();
    return text;
}

// The game's own log line of every load and save is part of the work; writing it is not.
PlayerInfo& Player() {
    Platform::LogSink::SetWriter([](std::string_view) {});
    PlayerInfo& info = PlayerInfo::Get();
    // Answers 42 whatever the argument, in step with the episodes generated for each season.
    info.SetEpisodesCountSource([](int) { return kEpisodes; });
    return info;
}

void SetBytes(benchmark::State& state) {
    // Must run after the timing loop, when the iteration count is final. Save benchmarks are also
    // counted by the size of the response, not by what they write, so their rates share one base
    // with the loads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Response().size()));
    state.counters["document_bytes"] = static_cast<double>(Response().size());
}

void Load_PlayerInfo(benchmark::State& state) {
    PlayerInfo& info = Player();
    for (auto _ : state) {
        DataResult result = info.LoadFromJSON(Response());
        // A failed load ends the benchmark with its error and reports no byte rate.
        if (!result) {
            state.SkipWithError(result.Error().c_str());
            return;
        }
    }
    SetBytes(state);
}
BENCHMARK(Load_PlayerInfo)->Unit(benchmark::kMicrosecond);

void Load_NlohmannOrderedParse(benchmark::State& state) {
    for (auto _ : state) {
        // The tree is local to the iteration, so freeing its nodes is timed along with building
        // it.
        Json document = Json::parse(Response());
        benchmark::DoNotOptimize(document);
    }
    SetBytes(state);
}
BENCHMARK(Load_NlohmannOrderedParse)->Unit(benchmark::kMicrosecond);

// Touches every value the way a reader must: every key and text, every number and flag.
size_t Walk(simdjson::dom::element element) {
    // Each value_unsafe call below skips the type check and is valid only because its case has
    // already matched the type.
    switch (element.type()) {
        case simdjson::dom::element_type::OBJECT: {
            size_t sum = 0;
            const simdjson::dom::object members = element.get_object().value_unsafe();
            for (auto [key, value] : members) {
                // Keys count by length and values by their own walk: {"a":"bc","d":true} gives 1 +
                // 2 + 1 + 1 = 5.
                sum += key.size() + Walk(value);
            }
            return sum;
        }
        case simdjson::dom::element_type::ARRAY: {
            size_t sum = 0;
            const simdjson::dom::array items = element.get_array().value_unsafe();
            for (simdjson::dom::element item : items) {
                sum += Walk(item);
            }
            return sum;
        }
        case simdjson::dom::element_type::STRING:
            return element.get_string().value_unsafe().size();
        case simdjson::dom::element_type::INT64:
            // A negative number wraps around, which is well defined for size_t. The sum only has
            // to depend on the value.
            return static_cast<size_t>(element.get_int64().value_unsafe());
        case simdjson::dom::element_type::DOUBLE:
            // Compared with zero rather than converted, because casting a negative double such as
            // the relationship value -3 to size_t is undefined.
            return static_cast<size_t>(element.get_double().value_unsafe() != 0.0);
        case simdjson::dom::element_type::BOOL:
            return element.get_bool().value_unsafe() ? 1 : 0;
        // Null lands here, as do integers too large for int64.
        default:
            return 0;
    }
}

void Load_SimdjsonParseAndWalk(benchmark::State& state) {
    // Kept outside the loop so its buffers are reused. Elements point into the parser and last
    // only until its next parse, so each walk has to finish within its iteration.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // The conversion to element throws if the parse failed.
        simdjson::dom::element root = parser.parse(Response().data(), Response().size());
        benchmark::DoNotOptimize(Walk(root));
    }
    SetBytes(state);
}
BENCHMARK(Load_SimdjsonParseAndWalk)->Unit(benchmark::kMicrosecond);

void SaveWhole_PlayerInfo(benchmark::State& state) {
    PlayerInfo& info = Player();
    (void)info.LoadFromJSON(Response());
    for (auto _ : state) {
        benchmark::DoNotOptimize(info.SaveToJSON(true));
    }
    SetBytes(state);
}
BENCHMARK(SaveWhole_PlayerInfo)->Unit(benchmark::kMicrosecond);

void SaveWhole_NlohmannOrderedDump(benchmark::State& state) {
    // Parsing and copying out the "data" member happen before the loop, so only dump is timed.
    const Json document = Json::parse(Response())["data"];
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.dump());
    }
    SetBytes(state);
}
BENCHMARK(SaveWhole_NlohmannOrderedDump)->Unit(benchmark::kMicrosecond);

// One marker written after a save: the upload that follows a story choice.
void SaveChanged_AfterOneChange(benchmark::State& state) {
    PlayerInfo& info = Player();
    (void)info.LoadFromJSON(Response());
    // Saves once untimed, so that the first timed save, like the later ones, follows a save with
    // one marker written in between.
    info.SaveToJSON(true);
    // Looked up once, outside the timing. The pointer is used throughout the loop, so nothing in
    // there may reload the player.
    DataValue<bool>* marker = info.Storage->seasons.Find("s2")
                                  ->episodes.Find("episode 42")
                                  ->markers.Find("s2_ep42_decision_7");
    bool value = false;
    for (auto _ : state) {
        // The value flips each time, so every save has a real change. The first write is one too:
        // the marker loads as false, since (7 + 42) % 3 = 1, and is set to true.
        marker->SetValue(value = !value);
        benchmark::DoNotOptimize(info.SaveToJSON(false));
    }
}
BENCHMARK(SaveChanged_AfterOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
