// Feeds arbitrary text to the server as its settings file. Refused settings must say why;
// accepted ones must give a remote configuration that is JSON and a new document the server can
// store and read back.
#include <cstdint>
#include <string_view>

#include "ServerFuzzSupport.h"
#include "server/DocumentProtocol.h"
#include "server/RemoteConfig.h"
#include "server/Settings.h"

namespace {

using EncoreServer::Json;
using ServerFuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) {
        return -1;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const EncoreServer::ParsedJson parsed = EncoreServer::JsonText::Parse(text, 32);
    if (!parsed.error.empty()) {
        return 0;
    }
    const EncoreServer::Settings::Loaded loaded = EncoreServer::Settings::FromJson(parsed.value);
    if (!loaded.error.empty()) {
        return 0;
    }
    const std::string config =
        EncoreServer::RemoteConfig::Build(loaded.settings.remoteConfig, "http://127.0.0.1:8080")
            .dump();
    Require(Json::parse(config, nullptr, false).is_object());

    ServerFuzz::MemoryStore store;
    const EncoreServer::ManualClock clock(EncoreServer::TimePoint{});
    EncoreServer::DocumentProtocol protocol(store, clock, loaded.settings, 32);
    Require(
        protocol.Create(std::string_view(R"({"id":"p","options":{"boolResponse":true}})")).body ==
        "true");
    const auto read = protocol.Read(std::string_view(R"({"id":"p"})"));
    Require(read.status == 200 && Json::parse(read.body)["data"]["id"] == "p");
    // Updates run the refill rules with the settings' numbers.
    Require(protocol.Update(std::string_view(R"({"id":"p","data":{"tickets":0}})")).status == 200);
    return 0;
}
