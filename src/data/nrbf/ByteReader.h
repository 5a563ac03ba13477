// A bounds-checked little-endian cursor over the bytes of a binary stream. Every read checks the
// remaining length first, so a damaged or truncated input fails with a reason instead of reading
// past the end or allocating what the input cannot hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Nrbf {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t Offset() const { return _offset; }
    std::size_t Remaining() const { return _bytes.size() - _offset; }

    bool ReadU8(std::uint8_t& out);
    bool ReadI32(std::int32_t& out);
    // `size` (at most 8) bytes, least significant first.
    bool ReadLittleEndian(std::size_t size, std::uint64_t& out);
    bool Skip(std::size_t count);
    // Appends the next `count` bytes to `out`.
    bool ReadBytes(std::size_t count, std::vector<std::uint8_t>& out);
    // A length of 1 to 5 bytes, 7 bits each, low groups first; at most 2^31 - 1.
    bool ReadLengthPrefix(std::uint32_t& out);
    // A length-prefixed string that must be well-formed UTF-8.
    bool ReadString(std::string& out);
    // A length-prefixed string of any bytes (as Decimal values are stored).
    bool SkipString();

    // Records the first failure ("at offset N: what") and returns false, so parsers can write
    // `return reader.Fail("...")`.
    bool Fail(const std::string& what);
    const std::string& Error() const { return _error; }

private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _offset = 0;
    std::string _error;
};

}  // namespace Nrbf
