// The documents and request bodies the server benchmarks load encore-server with: about 150 KB
// each (4 seasons x 25 episodes of markers and relationships, plus lists), as a large player's
// document is.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/Server.h"

namespace BenchLoad {

using EncoreServer::Json;

// These multiply: 4 x 25 x 55 makes 5,500 markers in each document, so a small change here moves
// the body size a lot.
inline constexpr int Seasons = 4, Episodes = 25, Markers = 55;

// The positive integer in environment variable `name`, else `fallback`.
inline int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    // atoi gives 0 for text that doesn't start with a number, so unset, non-numeric, zero and
    // negative values all end in the fallback; "8x" counts as 8.
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

inline std::string DocId(int i) {
    return "player-" + std::to_string(i);
}

// The same seed gives the same document, because every varying value is drawn from this one
// generator in a fixed order. Adding or moving a draw changes all the values drawn after it.
inline Json LargeDocument(int seed) {
    std::mt19937 rng(seed);
    Json doc = {{"diamonds", 10},         {"tickets", 2},
                {"current_season", "s2"}, {"socialPlatform", "GuestAccount"},
                {"deviceOS", "Linux"},    {"appVersion", "1.0"}};
    Json purchases = Json::array();
    for (int i = 0; i < 150; ++i) {
        // Initialisers in braces are evaluated left to right, so the node is always drawn before
        // the answer.
        purchases.push_back(
            {{"node", "node_" + std::to_string(rng() % 5000)}, {"answer", int(rng() % 3)}});
    }
    doc["Purchases"] = purchases;
    doc["iapTransactions"] = Json::array();
    for (int i = 0; i < 60; ++i) {
        doc["iapTransactions"].push_back("transaction-" + std::to_string(rng()));
    }
    // The parentheses select the vector's count constructor, giving seven copies of the time.
    doc["bonusDateTimes"] = Json(std::vector<std::string>(7, "2024-05-01T10:00:00Z"));
    doc["tickets_respawn"] = "2024-05-01T10:00:00Z";
    doc["gem_per_ad_respawn_new"] = "2024-05-01T10:00:00Z";
    doc["gem_per_video_new"] = 1;
    for (int s = 1; s <= Seasons; ++s) {
        // The doubled braces make "outfits" an object with one key, whereas the plain list of
        // strings in "achievmentArray" becomes an array.
        Json season = {{"current_episode", "episode 3"},
                       {"current_build", "Build_3"},
                       {"current_node", "node_42"},
                       {"Name", "Mira"},
                       {"race", "race_2"},
                       {"episodesPassed", "1\n2"},
                       {"outfits", {{"Casual", "dress_01"}}},
                       {"achievmentArray", {"first", "second"}}};
        Json episodes = Json::object();
        for (int e = 1; e <= Episodes; ++e) {
            Json markers = Json::object(), relationships = Json::object();
            for (int m = 0; m < Markers; ++m) {
                markers["story_marker_" + std::to_string(m)] = bool(rng() & 1);
            }
            for (int r = 0; r < 6; ++r) {
                // Gives 0.0 to 9.9 in steps of 0.1; a draw of 437 leaves 37 and is stored as 3.7.
                relationships["character_" + std::to_string(r)] = double(rng() % 100) / 10.0;
            }
            episodes["episode " + std::to_string(e)] = {{"markers", markers},
                                                        {"relationships", relationships}};
        }
        season["episodes"] = episodes;
        doc["seasons"]["s" + std::to_string(s)] = season;
    }
    return doc;
}

// The body is joined as text, and `id` goes in without escaping, so it must hold no quotes,
// backslashes or control characters; DocId's ids meet this. With null `data` the "data" member is
// left out: Body("player-3", nullptr, true) gives { "id" : "player-3", "options" :
// {"boolResponse":true,"insert":false} }.
inline std::string Body(const std::string& id, const Json* data, bool boolResponse) {
    std::string body = "{ \"id\" : \"" + id + "\", ";
    if (data) {
        body += "\"data\" : " + data->dump() + ", ";
    }
    return body + "\"options\" : {\"boolResponse\":" + (boolResponse ? "true" : "false") +
           ",\"insert\":false} }";
}

// Calls `visit(client, i)` for every document i in [0, documents), spread over eight keep-alive
// clients of the server on 127.0.0.1:`port`; returns when all are done.
inline void ForEachDocument(int port, int documents,
                            const std::function<void(httplib::Client&, int)>& visit) {
    // `visit` runs on several threads at once and in no fixed order, so any state it shares needs
    // its own synchronisation.
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // The atomic increment hands each index to exactly one thread, so a slow request
            // delays only its own thread. Each thread leaves on its first index past the end.
            for (int i; (i = next++) < documents;) {
                visit(client, i);
            }
        });
    }
    // The threads use `next`, `visit` and `port` by reference, so they must finish before this
    // function returns.
    for (auto& thread : threads) {
        thread.join();
    }
}

}  // namespace BenchLoad
