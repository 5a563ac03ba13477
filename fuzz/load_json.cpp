// Feeds arbitrary text to the storage loader. A text that does not load must say why and change
// nothing; a text that loads must give a document that reads back to itself, and both saves must
// leave the storage clean.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/PlayerInfo.h"
#include "platform/services/LogSink.h"

namespace {

PlayerInfo& Player() {
    static PlayerInfo& info = []() -> PlayerInfo& {
        // Every load logs the whole text; writing those lines would only slow the search down.
        Platform::LogSink::SetWriter([](std::string_view) {});
        PlayerInfo& player = PlayerInfo::Get();
        player.SetEpisodesCountSource([](int seasonNumber) { return seasonNumber * 10; });
        return player;
    }();
    return info;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayerInfo& info = Player();
    const NewStorage* before = info.Storage.get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    DataResult result = info.LoadFromJSON(text);
    if (!result) {
        Require(!result.Error().empty());
        Require(info.Storage.get() == before);
        return 0;
    }
    Require(info.Storage != nullptr);

    const std::string whole = info.SaveToJSON(true);
    Require(info.SaveToJSON(false) == "{}");
    Require(info.LoadFromJSON("{\"data\":" + whole + "}").Ok());
    Require(info.SaveToJSON(true) == whole);
    return 0;
}
