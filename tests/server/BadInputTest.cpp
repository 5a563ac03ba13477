// Every bad request is answered 4xx with a JSON error naming the fault, and changes nothing.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

// The body is a std::string because some bodies are put together at run time; name and path only
// ever point at literals.
struct BadCase {
    const char* name;
    const char* path;
    std::string body;
    int status;
};

// Wraps the data for account p with insert off. The data is pasted in as raw text, not built as a
// Json value, so it can hold what a Json object could not, such as the same member twice.
std::string Update(const std::string& data) {
    return R"({ "id" : "p", "data" : )" + data +
           R"(, "options" : {"boolResponse":false,"insert":false} })";
}

// Gives exactly `depth` objects inside each other around the number 1: Nested(2) is {"a":{"a":1}}.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) {
        s += "{\"a\":";
    }
    s += "1";
    for (int i = 0; i < depth; ++i) {
        s += "}";
    }
    return s;
}

std::vector<BadCase> Cases() {
    // Made of plain letters, so it can only be refused for its length.
    const std::string longId(200, 'x');
    // Some rows sit just past a limit: 1100000 letters exceed the default body limit of 1048576
    // bytes, 4294967296 is 2 to the power of 32, one more than 32 bits can hold, and 2024-02-30
    // has the right form but is no real day. Names must be unique, as they become test names.
    return {
        {"NotJson", "/update", "{ \"id\" : \"p\", ", 400},
        {"NotAnObject", "/update", "[1,2]", 400},
        {"TooDeep", "/update", Update(Nested(40)), 400},
        {"TooLarge", "/update", Update("{\"deviceOS\":\"" + std::string(1100000, 'a') + "\"}"),
         413},
        {"MissingId", "/update", R"({"data":{"diamonds":1}})", 400},
        {"IdNotText", "/read", R"({"id":5})", 400},
        {"IdWithQuote", "/create", R"({"id":"a\"b"})", 400},
        {"IdWithSlash", "/create", R"({"id":"../p"})", 400},
        {"IdTooLong", "/create", "{\"id\":\"" + longId + "\"}", 400},
        {"UnknownBodyMember", "/update", R"({"id":"p","data":{},"sql":"drop"})", 400},
        {"OptionNotBool", "/update", R"({"id":"p","data":{},"options":{"boolResponse":"yes"}})",
         400},
        {"DataNotObject", "/update", Update("[]"), 400},
        {"EmptySegment", "/update", Update(R"({"seasons..current_node":"x"})"), 400},
        {"EmptyPath", "/update", Update(R"({"":1})"), 400},
        {"DollarSegment", "/update", Update(R"({"seasons.s1.episodes.$where.markers.a":true})"),
         400},
        {"DollarMember", "/update", Update(R"({"$set":{"diamonds":1}})"), 400},
        {"UnknownField", "/update", Update(R"({"gems":5})"), 400},
        {"UnknownSeasonField", "/update", Update(R"({"seasons.s1.color":"red"})"), 400},
        {"BadSeasonKey", "/update", Update(R"({"seasons.season1.Name":"x"})"), 400},
        {"ThroughNumber", "/update", Update(R"({"diamonds.low":1})"), 400},
        {"ThroughFlag", "/update",
         Update(R"({"seasons.s1.episodes.episode 1.markers.met_kai.x":1})"), 400},
        {"IntAsText", "/update", Update(R"({"diamonds":"5"})"), 400},
        {"IntAsFraction", "/update", Update(R"({"tickets":1.5})"), 400},
        {"IntTooBig", "/update", Update(R"({"tickets":4294967296})"), 400},
        {"FlagAsNumber", "/update",
         Update(R"({"seasons.s1.episodes.episode 1.markers.met_kai":1})"), 400},
        {"ListOfNumbers", "/update", Update(R"({"sorryArray":[1]})"), 400},
        {"BadPurchase", "/update", Update(R"({"Purchases":[{"node":"n","answer":"one"}]})"), 400},
        {"BadTimer", "/update", Update(R"({"tickets_respawn":"tomorrow"})"), 400},
        {"ImpossibleDate", "/update", Update(R"({"tickets_respawn":"2024-02-30T10:00:00Z"})"), 400},
        {"EpisodeNotObject", "/update", Update(R"({"seasons.s1.episodes.episode 1":true})"), 400},
        {"KeyWithDotInValue", "/update", Update(R"({"seasons.s1.outfits":{"a.b":"x"}})"), 400},
        {"OtherId", "/update", Update(R"({"id":"someone-else"})"), 400},
        // One good change and one bad: the good one must not be stored either.
        {"GoodThenBad", "/update", Update(R"({"diamonds":1000,"tickets":"x"})"), 400},
        {"CreateWrongTypes", "/create", R"({"id":"q","data":{"seasons":{"s1":[]}}})", 400},
        // Two members of one name: which one counts would be the parser's choice.
        {"TwoIds", "/update", R"({"id":"q","id":"p","data":{"diamonds":1}})", 400},
        {"TwoOptions", "/create",
         R"({"id":"q","options":{"boolResponse":true},"options":{"boolResponse":false}})", 400},
        {"PathTwice", "/update", Update(R"({"diamonds":1000,"diamonds":1})"), 400},
        {"MemberTwiceInAValue", "/update",
         Update(R"({"seasons.s1.episodes.episode 1":{"markers":{"a":true,"a":false}}})"), 400},
    };
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

// Gives every case a fresh server, sends the one bad request, and then checks the answer and the
// stored data. Most cases aim at p, so its text must stay the same; some use q, which must not
// come into being.
TEST_P(BadInput, IsRefusedAndChangesNothing) {
    const BadCase& c = GetParam();
    ServerHarness h;
    // Account p starts with the full fixture document, so there is real data that a partly applied
    // request could change.
    h.Create("p", Json::parse(FixtureText("document.json")));
    const std::string before = h.ReadText("p");
    auto res = h.Post(c.path, c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << res->body;
    const Json error = Json::parse(res->body, nullptr, false);
    // Has to stop the test here on failure, because the next check looks up a member, which needs
    // an object.
    ASSERT_TRUE(error.is_object()) << res->body;
    // The order matters: the lookup on a const Json is only valid when the member exists, so
    // contains comes first.
    EXPECT_TRUE(error.contains("error") && !error["error"].get<std::string>().empty());
    EXPECT_EQ(h.ReadText("p"), before);
    // A plain "false" means there is no account q, so the refused requests that named it created
    // nothing.
    EXPECT_EQ(h.Post("/read", RequestText("q", {}, true))->body, "false");
}

INSTANTIATE_TEST_SUITE_P(All, BadInput, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Lowers both limits far below their defaults and goes over each of them once, then shows that an
// ordinary nested update still passes.
TEST(BadInputLimits, DepthAndSizeLimitsAreSettings) {
    EncoreServer::ServerOptions options;
    options.depthLimit = 8;
    options.bodyLimit = 1024;
    ServerHarness h(options);
    h.Create("p");
    // The whole fixture document does not fit in 1024 bytes, so the request is refused for its
    // size, with 413 rather than 400.
    EXPECT_EQ(h.Post("/create", RequestText("d", Json::parse(FixtureText("document.json")), true))
                  ->status,
              413);
    // Nine nested objects exceed the limit of 8 even before the request object around them is
    // counted.
    auto deep = h.Post("/update", Update(Nested(9)));
    EXPECT_EQ(deep->status, 400);
    // An unknown field "a" would be answered 400 too, so the status alone does not show the
    // reason. The word in the message proves that it was the depth.
    EXPECT_NE(deep->body.find("deeper"), std::string::npos) << deep->body;
    // The deepest real path (root > seasons > season > episodes > episode > markers) still fits.
    auto fine = h.Post("/update",
                       Update(R"({"seasons":{"s1":{"episodes":{"e":{"markers":{"m":true}}}}}})"));
    // Counting the request object and its data, this update nests seven objects: request, data,
    // seasons, s1, episodes, e and markers. That stays within the limit of 8, so a much lower
    // limit would shut out real updates.
    EXPECT_EQ(fine->status, 200) << fine->body;
}

}  // namespace
}  // namespace ServerTests
