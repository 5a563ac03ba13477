// Appends the little-endian values and length-prefixed strings of the binary format to a buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Nrbf {

class ByteWriter {
public:
    void U8(std::uint8_t value) { _bytes.push_back(value); }
    void I32(std::int32_t value);
    void Bytes(std::span<const std::uint8_t> bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    }
    void LengthPrefix(std::uint32_t length);
    // The caller guarantees `text` is well-formed UTF-8 (see Utf8::Sanitized).
    void String(std::string_view text);

    void Reserve(std::size_t size) { _bytes.reserve(size); }
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
};

}  // namespace Nrbf
