/*
 * Checks that the request list reader gives back what a stream holds, and a reason when it cannot.
 * Golden streams are compared with the lists in the JSON files beside them, while cut, flipped and
 * hand-made streams test the refusals. The hand-made ones start from the writer's empty list,
 * which HandMadeList patches and then extends with records written by a callback. The later tests
 * cover ReadUpToDamage, which returns the items that were complete before the damage together with
 * the error.
 */
#include "data/nrbf/RequestListReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/nrbf/ByteWriter.h"
#include "data/nrbf/NrbfFixtures.h"
#include "data/nrbf/RequestListWriter.h"

namespace {

using Nrbf::RequestListReader;

// Text for failure messages. The uri is cut at 60 characters and a body is given by its size, so a
// mismatch in a long item stays readable. A null item, a null uri and a null body are worded
// differently because the reader must keep them apart.
std::string Describe(const std::optional<Nrbf::StoredRequest>& element) {
    if (!element) {
        return "null";
    }
    std::string text = element->uri ? "\"" + element->uri->substr(0, 60) + "\"" : "null uri";
    text += element->bodyRaw ? " + " + std::to_string(element->bodyRaw->size()) + " body bytes"
                             : " + null body";
    return text;
}

// The parameter is a file stem: the test adds .bin for the stream, and Expected adds .json for the
// list.
class ReaderFixture : public testing::TestWithParam<const char*> {};

TEST_P(ReaderFixture, ReadsExactlyWhatTheJsonBesideItSays) {
    const std::string stem = GetParam();
    const auto bytes = NrbfFixtures::Bytes(stem + ".bin");
    // Bytes gives an empty vector when the file cannot be opened, so this tells a missing fixture
    // from a stream the reader refused.
    ASSERT_FALSE(bytes.empty()) << "missing fixture " << stem;
    const auto expected = NrbfFixtures::Expected(stem);

    RequestListReader::Result result = RequestListReader::Read(bytes);

    // None means the JSON file holds null, which marks the stream as damaged.
    if (!expected) {
        EXPECT_FALSE(result.elements.has_value()) << "a damaged file must not load";
        EXPECT_FALSE(result.error.empty()) << "the reason must be given";
        return;
    }
    ASSERT_TRUE(result.elements.has_value()) << result.error;
    // The sizes must agree before the loop indexes both lists. Null items count too, as they hold
    // a slot in each.
    ASSERT_EQ(result.elements->size(), expected->size());
    for (std::size_t i = 0; i < expected->size(); ++i) {
        EXPECT_EQ((*result.elements)[i], (*expected)[i])
            << "item " << i << ": got " << Describe((*result.elements)[i]) << ", want "
            << Describe((*expected)[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(GoldenFiles, ReaderFixture,
                         testing::Values("struct_empty", "struct_one", "struct_three",
                                         "struct_five_capacity8", "struct_300", "struct_nulls",
                                         "struct_shared_refs", "struct_edge_strings",
                                         "class_shared_refs", "class_many_nulls",
                                         "struct_three_truncated", "struct_three_flipped"));

TEST(RequestListReader, EveryCutOfAValidFileIsRejectedWithAReason) {
    for (const char* stem : {"struct_three", "class_many_nulls", "struct_nulls"}) {
        const auto bytes = NrbfFixtures::Bytes(std::string(stem) + ".bin");
        // The cuts run from no bytes at all to one byte short of the file, so a stream that lacks
        // only its last byte must be refused too.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            auto result = RequestListReader::Read(std::span(bytes.data(), length));
            ASSERT_FALSE(result.elements.has_value()) << stem << " cut at " << length;
            ASSERT_FALSE(result.error.empty()) << stem << " cut at " << length;
        }
    }
}

TEST(RequestListReader, EverySingleByteFlipOfAValidFileIsReadOrRejectedWithoutCrashing) {
    const auto original = NrbfFixtures::Bytes("struct_shared_refs.bin");
    int rejected = 0;
    for (std::size_t at = 0; at < original.size(); ++at) {
        auto bytes = original;
        // XOR with 0xFF inverts all eight bits, so the byte is sure to change: 0x05 becomes 0xFA.
        bytes[at] ^= 0xFF;
        auto result = RequestListReader::Read(bytes);
        // The two sides differ only when there is either a list or an error text, so a list with
        // an error fails here, and so does a refusal without a reason.
        EXPECT_NE(result.elements.has_value(), !result.error.empty()) << "flip at " << at;
        rejected += result.elements ? 0 : 1;
    }
    // Flips inside text can leave a valid file; flips of the structure cannot.
    EXPECT_GT(rejected, static_cast<int>(original.size()) / 2);
}

// A stream built by hand around a list whose item array has `length` slots, for inputs .NET would
// never write. `items` writes the slots.
template <typename Items>
std::vector<std::uint8_t> HandMadeList(std::int32_t size, std::int32_t length, Items items) {
    // The empty list's stream (header, library, list, item array) with its _size field and its
    // array length patched; offsets as in the fixture README's walk-through.
    auto base = Nrbf::RequestListWriter::Write({});
    // The slots must follow the array header directly, so the end mark comes off here and goes
    // back on as 0x0B after items has run.
    base.pop_back();  // MessageEnd
    // The two fields are 18 bytes apart: 4 for the size, 4 for the list's version, then 1 + 4 + 1
    // + 4 for the array's record type, id, kind and rank, which gives 277 + 18 = 295. A change in
    // what the writer puts before them moves both offsets.
    const std::size_t sizeAt = 277;
    const std::size_t lengthAt = 295;  // after the array's record type, id, kind and rank
    // Overwrites four bytes in place, low byte first as NRBF stores integers: 0x7FFFFFFF becomes
    // FF FF FF 7F, and -1 becomes four FF bytes. Nothing is inserted, so the other offset stays
    // right.
    auto put32 = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            base[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(sizeAt, size);
    put32(lengthAt, length);
    Nrbf::ByteWriter out;
    out.Bytes(base);
    // Nothing compares size and length with what items writes. That lets a test make the count,
    // the array and its slots disagree.
    items(out);
    out.U8(0x0B);
    return out.Take();
}

// One bad stream and the refusal it must cause. The name only labels a failure.
struct MalformedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // part of the error text
};

// Writes a class record that describes the element type: object id, class name, the two member
// names, their types (a string and a byte array) and the library id. It writes no values, so the
// caller must go on with the uri and then the bodyRaw. Later elements can name this id as their
// metadata in a 0x01 record instead of repeating the description.
void ElementHeader(Nrbf::ByteWriter& out, std::int32_t id, std::int32_t library = 2) {
    out.U8(0x05);
    out.I32(id);
    out.String("QueueElementRequest");
    out.I32(2);
    out.String("uri");
    out.String("bodyRaw");
    out.U8(0x01);
    out.U8(0x07);
    out.U8(0x02);
    out.I32(library);
}

std::vector<MalformedCase> MalformedCases() {
    std::vector<MalformedCase> cases;
    cases.push_back({"empty input", {}, "end of data"});
    cases.push_back({"not a stream", {'h', 'e', 'l', 'l', 'o'}, "not a serialization stream"});
    // The list claims two items but its array has one slot. The element in it is well formed, with
    // both members null (0x0A), so only the count is wrong.
    cases.push_back({"count larger than the array",
                     HandMadeList(2, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      out.U8(0x0A);
                                      out.U8(0x0A);
                                  }),
                     "does not fit"});
    cases.push_back(
        {"negative count", HandMadeList(-1, 0, [](Nrbf::ByteWriter&) {}), "does not fit"});
    // The run record claims four nulls where three slots are left.
    cases.push_back({"null run longer than the array",
                     HandMadeList(0, 3,
                                  [](Nrbf::ByteWriter& out) {
                                      out.U8(0x0D);
                                      out.U8(4);
                                  }),
                     "null run"});
    // The run fills the array exactly, so the stream agrees with itself while a few bytes ask for
    // over two billion slots. The slot limit has to turn it down.
    cases.push_back({"array beyond the slot limit",
                     HandMadeList(0, 0x7FFFFFFF,
                                  [](Nrbf::ByteWriter& out) {
                                      out.U8(0x0E);
                                      out.I32(0x7FFFFFFF);
                                  }),
                     "exceeds the limit"});
    // The prefix promises 0x7FFFFFFF bytes and a single one is written, so the length must be
    // compared with what is left of the input.
    cases.push_back({"string longer than the input",
                     HandMadeList(1, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      out.U8(0x06);
                                      out.I32(5);
                                      out.LengthPrefix(0x7FFFFFFF);
                                      out.U8('x');
                                  }),
                     "exceeds the remaining"});
    // The body is a reference (0x09) to object 5, which comes after the array as a byte array
    // claiming 1 << 30 bytes, or 1 GiB. None of them is written.
    cases.push_back({"byte array longer than the input",
                     HandMadeList(1, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      out.U8(0x0A);
                                      out.U8(0x09);
                                      out.I32(5);
                                      out.U8(0x0F);
                                      out.I32(5);
                                      out.I32(1 << 30);
                                      out.U8(0x02);
                                  }),
                     "exceeds the remaining"});
    // A reference may point forward, so id 99 can be called missing only once the stream has
    // ended.
    cases.push_back({"reference to an object that never comes",
                     HandMadeList(1, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      out.U8(0x0A);
                                      out.U8(0x09);
                                      out.I32(99);
                                  }),
                     "missing object 99"});
    // The second element has its own id -6 and borrows the first one's description through
    // metadata id -4. Both uri strings carry id 5 with different text, so a reference to 5 would
    // have two meanings.
    cases.push_back({"the same id twice",
                     HandMadeList(2, 2,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      out.U8(0x06);
                                      out.I32(5);
                                      out.String("a");
                                      out.U8(0x0A);
                                      out.U8(0x01);
                                      out.I32(-6);
                                      out.I32(-4);
                                      out.U8(0x06);
                                      out.I32(5);
                                      out.String("b");
                                      out.U8(0x0A);
                                  }),
                     "duplicate object id 5"});
    // The uri points forward to object 5, which turns out to be an array of one byte. The wrong
    // type shows only when the reference is resolved, not when the member is read.
    cases.push_back({"uri that is not a string",
                     HandMadeList(1, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      out.U8(0x09);
                                      out.I32(5);
                                      out.U8(0x0A);
                                      out.U8(0x0F);
                                      out.I32(5);
                                      out.I32(1);
                                      out.U8(0x02);
                                      out.U8('x');
                                  }),
                     "uri is not a string"});
    // The 0x01 record borrows the description of object -77, which no record defined, so there is
    // no telling which members follow.
    cases.push_back({"metadata id never defined",
                     HandMadeList(1, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      out.U8(0x01);
                                      out.I32(-4);
                                      out.I32(-77);
                                  }),
                     "metadata -77"});
    // Each element's uri member holds another inline element, a thousand deep.
    cases.push_back({"objects nested without end",
                     HandMadeList(1, 1,
                                  [](Nrbf::ByteWriter& out) {
                                      ElementHeader(out, -4);
                                      // The ids run from -5 to -1004 so that none repeats, and no
                                      // level is ever finished. The depth itself must be refused,
                                      // before the input runs out and gives another reason.
                                      for (int i = 0; i < 1000; ++i) {
                                          out.U8(0x01);
                                          out.I32(-5 - i);
                                          out.I32(-4);
                                      }
                                  }),
                     "nested too deeply"});
    return cases;
}

TEST(RequestListReader, MalformedStreamsAreRejectedWithTheirReason) {
    // The checks use EXPECT, so one run reports each case that goes wrong.
    for (const auto& test : MalformedCases()) {
        auto result = RequestListReader::Read(test.bytes);
        EXPECT_FALSE(result.elements.has_value()) << test.name;
        EXPECT_NE(result.error.find(test.reason), std::string::npos)
            << test.name << ": " << result.error;
    }
}

// Legal layouts BinaryFormatter's own reader accepts though the golden files do not use them: a
// library announced right before the record that needs it, and a byte array written inline.
TEST(RequestListReader, AcceptsALibraryInsideTheArrayAndAnInlineBody) {
    // The element names library 9, which the 0x0C record declares just before it, inside an array
    // of one slot. That record must not use up the slot: the list still has its one item.
    auto bytes = HandMadeList(1, 1, [](Nrbf::ByteWriter& out) {
        out.U8(0x0C);
        out.I32(9);
        out.String("Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
        ElementHeader(out, -4, 9);
        out.U8(0x06);
        out.I32(5);
        out.String("https://a.example/u");
        // The array record stands where the member's value goes, in place of a 0x09 reference to a
        // later object: id 6, length 2, the byte type, then the two bytes.
        out.U8(0x0F);
        out.I32(6);
        out.I32(2);
        out.U8(0x02);
        out.Bytes(std::vector<std::uint8_t>{'{', '}'});
    });
    auto result = RequestListReader::Read(bytes);
    ASSERT_TRUE(result.elements.has_value()) << result.error;
    ASSERT_EQ(result.elements->size(), 1u);
    EXPECT_EQ((*result.elements)[0],
              (Nrbf::StoredRequest{"https://a.example/u", std::vector<std::uint8_t>{'{', '}'}}));
}

TEST(RequestListReader, ManyItemsSharingOneLargeBodyAreRejectedInsteadOfCopiedWithoutBound) {
    const std::int32_t items = 100000;
    auto bytes = HandMadeList(items, items, [&](Nrbf::ByteWriter& out) {
        // Each item refers to object 7, a body written once after the array. An item after the
        // first takes 15 bytes (1 + 4 + 4 + 1 + 1 + 4), about 1.5 MB in all, so a limit on the
        // input size would not notice how far the list expands.
        ElementHeader(out, -4);
        out.U8(0x0A);
        out.U8(0x09);
        out.I32(7);
        for (std::int32_t i = 1; i < items; ++i) {
            out.U8(0x01);
            // These ids go from -9 down to -100007, clear of -4, so a duplicate id cannot be what
            // stops the read.
            out.I32(-8 - i);
            out.I32(-4);
            out.U8(0x0A);
            out.U8(0x09);
            out.I32(7);
        }
        out.U8(0x0F);
        out.I32(7);
        out.I32(64 * 1024);
        out.U8(0x02);
        out.Bytes(std::vector<std::uint8_t>(64 * 1024, '{'));
    });
    // 100,000 copies of 64 KiB would be 6.5 GB from a 2 MB file.
    auto result = RequestListReader::Read(bytes);
    EXPECT_FALSE(result.elements.has_value());
    EXPECT_NE(result.error.find("shared members"), std::string::npos) << result.error;
}

}  // namespace

namespace {

// ReaderFixture is content with some error for these two files. Here the text must fit the damage:
// the cut file runs out of input, and the flipped one has text that is no longer UTF-8.
TEST(RequestListReader, DamagedGoldenFilesNameWhatIsWrong) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"struct_three_truncated.bin", "exceeds the remaining"},
        {"struct_three_flipped.bin", "not valid UTF-8"},
    };
    for (const auto& test : cases) {
        auto result = RequestListReader::Read(NrbfFixtures::Bytes(test.file));
        EXPECT_NE(result.error.find(test.reason), std::string::npos)
            << test.file << ": " << result.error;
    }
}

}  // namespace

namespace {

// The non-null items of golden file `stem`.
Nrbf::StoredRequestList ItemsOf(const std::string& stem) {
    Nrbf::StoredRequestList items;
    const auto expected = NrbfFixtures::Expected(stem);
    // value() throws when the JSON file holds null, so stem must name an undamaged file.
    for (const auto& element : expected.value()) {
        if (element) {
            items.push_back(*element);
        }
    }
    return items;
}

TEST(RequestListReaderUpToDamage, EveryCutGivesBackInOrderOnlyItemsOfTheWholeFile) {
    for (const char* stem :
         {"struct_three", "struct_shared_refs", "class_shared_refs", "class_many_nulls"}) {
        const auto bytes = NrbfFixtures::Bytes(std::string(stem) + ".bin");
        const Nrbf::StoredRequestList whole = ItemsOf(stem);
        std::size_t before = 0;
        // The bound includes bytes.size(), so the last round reads the undamaged file, the one
        // round in which the error must be empty.
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            const auto recovery =
                RequestListReader::ReadUpToDamage(std::span(bytes.data(), length));
            // Each item recovered is the next one of the whole file or a later one.
            std::size_t at = 0;
            // The index only moves forward, which makes this an ordered search: with A, B and C in
            // the file, A then C passes, but C then A runs past the end.
            for (const auto& item : recovery.requests) {
                while (at < whole.size() && !(whole[at] == item)) {
                    ++at;
                }
                ASSERT_LT(at, whole.size()) << stem << " cut at " << length << ": an item not in "
                                            << "the file";
                // Step past the match, so one item of the file cannot stand for two recovered
                // ones.
                ++at;
            }
            // More input may never give back fewer items than a shorter cut did.
            EXPECT_GE(recovery.requests.size(), before) << stem << " cut at " << length;
            before = recovery.requests.size();
            EXPECT_EQ(recovery.error.empty(), length == bytes.size()) << stem << " at " << length;
        }
        EXPECT_EQ(before, whole.size()) << stem << ": the whole file gives back every item";
    }
}

TEST(RequestListReaderUpToDamage, ItemsWhoseBodyCameBeforeTheDamageAreKept) {
    const Nrbf::StoredRequestList list = {
        {"http://backend.test/update", std::vector<std::uint8_t>(40, 'a')},
        {"http://backend.test/update", std::vector<std::uint8_t>(40, 'b')},
    };
    const auto whole = Nrbf::RequestListWriter::Write(list);
    // The bodies close the stream: record type, id, length, item type, then the bytes.
    const std::size_t secondBody = whole.size() - 1 - (10 + 40);
    // secondBody is where the last body's record starts, counted back over the end mark (1), the
    // 40 bytes and the record's own 10 (1 + 4 + 4 + 1). Changing that byte spoils the record type
    // and leaves the first body whole.
    auto flipped = whole;
    flipped[secondBody] = 0xFF;
    // kept is the number of items given back, listed the number the stream claims to hold. They
    // can differ: after 300 bytes no item is complete, yet 2 are listed.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t kept;
        std::size_t listed;
        const char* damage;
    } cases[] = {
        {"cut in the header", {whole.begin(), whole.begin() + 10}, 0, 0, "end of data"},
        {"cut in the item array", {whole.begin(), whole.begin() + 300}, 0, 2, "end of data"},
        {"cut before the second body",
         {whole.begin(), whole.begin() + secondBody},
         1,
         2,
         "end of data"},
        {"second body's record type changed", flipped, 1, 2, "unknown record type 0xFF"},
        {"cut before the end mark", {whole.begin(), whole.end() - 1}, 2, 2, "end of data"},
        {"not damaged", whole, 2, 2, ""},
    };
    for (const auto& c : cases) {
        const auto recovery = RequestListReader::ReadUpToDamage(c.bytes);
        ASSERT_EQ(recovery.requests.size(), c.kept) << c.name << ": " << recovery.error;
        for (std::size_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(recovery.requests[i], list[i]) << c.name;
        }
        EXPECT_EQ(recovery.listed, c.listed) << c.name;
        EXPECT_NE(recovery.error.find(c.damage), std::string::npos)
            << c.name << ": " << recovery.error;
        // Searching for an empty text succeeds at position 0, so the check above cannot fail for
        // the undamaged case. This one makes sure that its error really is empty.
        EXPECT_EQ(recovery.error.empty(), std::string(c.damage).empty()) << c.name;
    }
}

}  // namespace
