// Feeds arbitrary text to the server as the body of /create, /read, /update and /delete. Every
// answer must be JSON (an error naming the fault, or the document), no request may fail as a
// storage fault, and a created document must read back as a document the schema accepts.
#include <cstdint>
#include <string_view>

#include "ServerFuzzSupport.h"
#include "server/DocumentProtocol.h"
#include "server/DocumentSchema.h"

namespace {

using EncoreServer::Answer;
using EncoreServer::Json;
using ServerFuzz::Require;

void RequireJson(const Answer& answer) {
    Require(answer.status != 500);
    const Json parsed = Json::parse(answer.body, nullptr, false);
    Require(!parsed.is_discarded());
    if (answer.status != 200) {
        Require(parsed.is_object() && parsed.contains("error") && parsed["error"].is_string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) {
        return -1;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ServerFuzz::MemoryStore store;
    const EncoreServer::ManualClock clock(EncoreServer::TimePoint{});
    const EncoreServer::Settings settings;
    EncoreServer::DocumentProtocol protocol(store, clock, settings, 32);

    const Answer created = protocol.Create(text);
    RequireJson(created);
    const auto parsed = EncoreServer::RequestBody::Parse(text, 32);
    if (!parsed.error.empty()) {
        Require(created.status == 400);
    }
    if (created.status == 200) {
        EncoreServer::RequestBody read = parsed.body;
        read.boolResponse = false;
        const Answer back = protocol.Read(read);
        Require(back.status == 200);
        const Json document = Json::parse(back.body)["data"];
        Require(EncoreServer::DocumentSchema::Validate(EncoreServer::Shape::Document, document, "")
                    .empty());
        Require(document["id"] == parsed.body.id);
    }
    RequireJson(protocol.Read(text));
    RequireJson(protocol.Update(text));
    RequireJson(protocol.Delete(text));
    return 0;
}
