/*
 * Moves one offset forward through a fixed span of bytes. Reads test Remaining() before touching
 * the data and advance the offset only past what they consumed. The larger reads are built from
 * the smaller ones, so a string is a length prefix followed by that many bytes. A failed read
 * returns false and leaves its reason in _error for the caller to pass up.
 */
#include "data/nrbf/ByteReader.h"

#include <string_view>

#include "data/nrbf/Utf8.h"

namespace Nrbf {

bool ByteReader::Fail(const std::string& what) {
    if (_error.empty()) {
        // The first reason wins, so a later failure on the way out cannot hide where the damage
        // began.
        _error = "at offset " + std::to_string(_offset) + ": " + what;
    }
    return false;
}

bool ByteReader::ReadU8(std::uint8_t& out) {
    if (Remaining() < 1) {
        return Fail("unexpected end of data");
    }
    out = _bytes[_offset++];
    return true;
}

bool ByteReader::ReadLittleEndian(std::size_t size, std::uint64_t& out) {
    if (Remaining() < size) {
        return Fail("unexpected end of data");
    }
    out = 0;
    for (std::size_t i = size; i-- > 0;) {
        // Starts at the last byte, the most significant one: bytes 34 12 give 0x12, then 0x1234.
        out = (out << 8) | _bytes[_offset + i];
    }
    _offset += size;
    return true;
}

bool ByteReader::ReadI32(std::int32_t& out) {
    std::uint64_t bits = 0;
    if (!ReadLittleEndian(4, bits)) {
        return false;
    }
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (Remaining() < count) {
        return Fail("unexpected end of data");
    }
    _offset += count;
    return true;
}

bool ByteReader::ReadBytes(std::size_t count, std::vector<std::uint8_t>& out) {
    if (Remaining() < count) {
        return Fail("length " + std::to_string(count) + " exceeds the remaining " +
                    std::to_string(Remaining()) + " bytes");
    }
    out.insert(out.end(), _bytes.begin() + _offset, _bytes.begin() + _offset + count);
    _offset += count;
    return true;
}

bool ByteReader::ReadLengthPrefix(std::uint32_t& out) {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        std::uint8_t byte = 0;
        if (!ReadU8(byte)) {
            return false;
        }
        // Four groups fill bits 0 to 27, so a fifth byte of at most 0x07 fills bits 28 to 30. The
        // test also refuses a continuation bit there.
        if (shift == 28 && byte > 0x07) {  // the fifth byte carries only bit 31 and below
            return Fail("length prefix out of range");
        }
        // Bytes AC 02 give 0x2C, then 2 << 7 is added: 44 + 256 = 300.
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            out = value;
            return true;
        }
    }
    return Fail("length prefix out of range");
}

bool ByteReader::ReadString(std::string& out) {
    std::uint32_t length = 0;
    if (!ReadLengthPrefix(length)) {
        return false;
    }
    if (Remaining() < length) {
        return Fail("string length " + std::to_string(length) + " exceeds the remaining " +
                    std::to_string(Remaining()) + " bytes");
    }
    std::string_view text(reinterpret_cast<const char*>(_bytes.data() + _offset), length);
    // Checked before the copy and the advance, so on failure `out` is unchanged and the error
    // offset points at the text's first byte.
    if (!Utf8::IsValid(text)) {
        return Fail("string is not valid UTF-8");
    }
    out.assign(text);
    _offset += length;
    return true;
}

bool ByteReader::SkipString() {
    std::uint32_t length = 0;
    return ReadLengthPrefix(length) && Skip(length);
}

}  // namespace Nrbf
