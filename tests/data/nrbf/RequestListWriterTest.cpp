/*
 * Checks the writer in two ways: byte for byte against golden streams, and by reading its output
 * back with the reader. The golden comparison takes its input from the JSON files and needs each
 * file's array capacity, since that number is part of the stream. Further tests cover the sharing
 * of repeated members and the repair of URLs that are not UTF-8.
 */
#include "data/nrbf/RequestListWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/nrbf/NrbfFixtures.h"
#include "data/nrbf/RequestListReader.h"

namespace {

using Nrbf::RequestListReader;
using Nrbf::RequestListWriter;
using Nrbf::StoredRequest;
using Nrbf::StoredRequestList;

// Unwraps each item rather than skipping nulls: value() throws on a null item. Null members inside
// an item pass through.
StoredRequestList WithoutNulls(const RequestListReader::Elements& elements) {
    StoredRequestList list;
    for (const auto& element : elements) {
        list.push_back(element.value());
    }
    return list;
}

// Empty text gives an empty body, which is not the same as a null one (std::nullopt).
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct GoldenCase {
    const char* stem;
    std::int32_t capacity;  // the list's item array length in that file
};

TEST(RequestListWriter, ReproducesTheBytesDotNetWroteForEveryValueTypeFixture) {
    const GoldenCase cases[] = {
        {"struct_empty", 0},          {"struct_one", 1},          {"struct_three", 3},
        {"struct_five_capacity8", 8}, {"struct_300", 300},        {"struct_nulls", 3},
        {"struct_shared_refs", 3},    {"struct_edge_strings", 3},
    };
    for (const auto& golden : cases) {
        const auto expected = NrbfFixtures::Bytes(std::string(golden.stem) + ".bin");
        const StoredRequestList list = WithoutNulls(*NrbfFixtures::Expected(golden.stem));

        const auto written =
            RequestListWriter::Write(list, {.capacity = golden.capacity, .version = std::nullopt});

        // std::mismatch walks expected for as long as written lasts, so the sizes must be equal
        // first.
        ASSERT_EQ(written.size(), expected.size()) << golden.stem;
        auto mismatch = std::mismatch(written.begin(), written.end(), expected.begin());
        EXPECT_TRUE(mismatch.first == written.end())
            << golden.stem << " differs at offset " << (mismatch.first - written.begin());
    }
}

TEST(RequestListWriter, WhatItWritesReadsBackUnchanged) {
    const std::vector<StoredRequestList> lists = {
        {},
        {{"https://a.example/update", Bytes(R"({"id":"u1"})")}},
        {{std::nullopt, std::nullopt}, {"", Bytes("")}, {"https://a.example/x", std::nullopt}},
        // Equal members become references; both items must still come back whole.
        {{"https://a.example/same", Bytes("{}")}, {"https://a.example/same", Bytes("{}")}},
        {{"https://a.example/bin", std::vector<std::uint8_t>{0x00, 0xFF, 0xFE, 0x80}},
         {"https://a.example/caf\xC3\xA9/\xF0\x9F\x98\x80", Bytes(std::string(70000, 'b'))}},
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // With 5 spare slots a list of one item gets a capacity of 6 and must still read back as
        // one item, because a spare slot returned as null would make WithoutNulls throw.
        for (std::int32_t spare : {0, 5}) {
            const auto bytes = RequestListWriter::Write(
                lists[i], {.capacity = static_cast<std::int32_t>(lists[i].size()) + spare,
                           .version = std::nullopt});
            auto read = RequestListReader::Read(bytes);
            ASSERT_TRUE(read.elements.has_value()) << "list " << i << ": " << read.error;
            EXPECT_EQ(WithoutNulls(*read.elements), lists[i]) << "list " << i << " spare " << spare;
        }
    }
}

TEST(RequestListWriter, RepeatedMembersAreWrittenOnce) {
    const std::string body(5000, 'q');
    StoredRequestList list(10, StoredRequest{"https://a.example/retry", Bytes(body)});
    const auto bytes = RequestListWriter::Write(list);
    // Ten separate copies would take 50,000 bytes. The bound of 6,000 leaves room for one body and
    // the records around it.
    EXPECT_LT(bytes.size(), body.size() + 1000);
}

TEST(RequestListWriter, UrlsThatAreNotUtf8AreRepairedSoTheFileStaysReadable) {
    StoredRequestList list = {{"https://a.example/\xFF\xC3(", Bytes("{}")}};
    auto read = RequestListReader::Read(RequestListWriter::Write(list));
    ASSERT_TRUE(read.elements.has_value()) << read.error;
    // 0xFF can start nothing, and 0xC3 needs a continuation byte but meets '('. Each becomes
    // U+FFFD (EF BF BD) and the '(' stays. Without the repair the reader would refuse the text.
    EXPECT_EQ((*read.elements)[0]->uri, "https://a.example/\xEF\xBF\xBD\xEF\xBF\xBD(");
}

}  // namespace
