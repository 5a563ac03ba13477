// The MS-NRBF golden files of tests/fixtures/nrbf (written by .NET, see the README there) and the
// request lists their JSON files say a reader must return.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "data/nrbf/RequestListReader.h"

namespace NrbfFixtures {

inline std::string PathOf(const std::string& name) {
    return std::string(ENCORE_TEST_FIXTURES) + "/nrbf/" + name;
}

inline std::vector<std::uint8_t> Bytes(const std::string& name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Base64(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        auto at = alphabet.find(c);
        if (at == std::string::npos) {
            continue;  // padding
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return out;
}

// The expected list of `<stem>.json`, or none for a damaged input (the file holds null).
std::optional<Nrbf::RequestListReader::Elements> Expected(const std::string& stem);

}  // namespace NrbfFixtures
