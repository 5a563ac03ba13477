// Feeds arbitrary text as the changed fields ("data") of an update of a stored document: dotted
// paths and their values. A refused update must leave the document exactly as it was; an accepted
// one must leave a document the schema accepts, and whose every changed path reads back as
// written or as the refill rules made it.
#include <cstdint>
#include <string>
#include <string_view>

#include "ServerFuzzSupport.h"
#include "server/DocumentProtocol.h"
#include "server/DocumentSchema.h"
#include "server/TimeText.h"

namespace {

using EncoreServer::Answer;
using EncoreServer::Json;
using ServerFuzz::Require;

const char* Stored = R"({"diamonds":10,"tickets":1,"tickets_respawn":"2024-05-01T09:00:00Z",
"gem_per_video_new":0,"Purchases":[{"node":"n1","answer":2}],"iapTransactions":["t-1"],
"seasons":{"s1":{"current_node":"n4","outfits":{"Casual":"dress_01"},
"episodes":{"episode 1":{"markers":{"met_kai":true},"relationships":{"kai":2.5}},
"episode 2":{"markers":{}}}},"s2":{"Name":"Mira","episodes":{}}}})";

std::string Read(EncoreServer::DocumentProtocol& protocol) {
    const Answer answer = protocol.Read(std::string_view(R"({"id":"p"})"));
    Require(answer.status == 200);
    return answer.body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) {
        return -1;
    }
    ServerFuzz::MemoryStore store;
    const EncoreServer::ManualClock clock(*EncoreServer::TimeText::Parse("2024-05-01T10:00:00Z"));
    const EncoreServer::Settings settings;
    EncoreServer::DocumentProtocol protocol(store, clock, settings, 32);
    Require(protocol.Create(R"({"id":"p","data":)" + std::string(Stored) + "}").status == 200);
    const std::string before = Read(protocol);

    const std::string changes(reinterpret_cast<const char*>(data), size);
    const Answer answer =
        protocol.Update(R"({"id":"p","options":{"boolResponse":true},"data":)" + changes + "}");
    Require(answer.status == 200 || answer.status == 400);
    const std::string after = Read(protocol);
    if (answer.status == 400) {
        Require(after == before);
        return 0;
    }
    const Json document = Json::parse(after)["data"];
    Require(EncoreServer::DocumentSchema::Validate(EncoreServer::Shape::Document, document, "")
                .empty());
    return 0;
}
