/*
 * Appends to one growing buffer, splitting integers with shifts so that the result does not depend
 * on the host's byte order.
 */
#include "data/nrbf/ByteWriter.h"

namespace Nrbf {

void ByteWriter::I32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t little[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    _bytes.insert(_bytes.end(), little, little + 4);
}

void ByteWriter::LengthPrefix(std::uint32_t length) {
    // For 300 this writes 0xAC, then 0x02 after the loop. A length of 0 skips the loop and still
    // writes one byte.
    while (length >= 0x80) {
        _bytes.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    _bytes.push_back(static_cast<std::uint8_t>(length));
}

void ByteWriter::String(std::string_view text) {
    LengthPrefix(static_cast<std::uint32_t>(text.size()));
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    _bytes.insert(_bytes.end(), data, data + text.size());
}

}  // namespace Nrbf
