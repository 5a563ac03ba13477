/*
 * Checks and repairs UTF-8 by walking the text one sequence at a time. SequenceLength judges the
 * bytes at a position, using the lead byte for the length and the permitted second byte; IsValid
 * stops at the first failure, while Sanitized substitutes it and moves on.
 */
#include "data/nrbf/Utf8.h"

#include <cstdint>

namespace Nrbf {

namespace {

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The allowed range of the second byte after a lead byte (Unicode table 3-7); the rest of the
// continuation bytes are 80..BF.
bool SecondByteAllowed(std::uint8_t lead, std::uint8_t second) {
    // The narrowed ranges exclude overlong forms after E0 and F0, surrogates after ED, and values
    // above U+10FFFF after F4.
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return IsContinuation(second);
    }
}

// Returns 0 for bytes that cannot start a sequence: continuation bytes 80..BF, C0 and C1, which
// could only begin overlong forms, and F5 upwards.
std::size_t ExpectedLength(std::uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

}  // namespace

// `at` must lie inside `text`, as the lead byte is read unchecked.
std::size_t Utf8::SequenceLength(std::string_view text, std::size_t at, std::size_t& bad) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t expected = ExpectedLength(lead);
    // At least one byte is reported bad, so Sanitized always advances.
    bad = 1;
    if (expected == 0) {
        return 0;
    }
    for (std::size_t i = 1; i < expected; ++i) {
        if (at + i >= text.size()) {
            return 0;
        }
        const auto byte = static_cast<std::uint8_t>(text[at + i]);
        const bool allowed = i == 1 ? SecondByteAllowed(lead, byte) : IsContinuation(byte);
        if (!allowed) {
            return 0;
        }
        // Counts the bytes accepted so far. For E2 82 41 it reaches 2 before 41 is refused, so one
        // replacement covers E2 82 and scanning resumes at 41.
        bad = i + 1;
    }
    return expected;
}

bool Utf8::IsValid(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {  // ASCII fast path
            ++at;
            continue;
        }
        std::size_t bad = 0;
        std::size_t length = SequenceLength(text, at, bad);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string Utf8::Sanitized(std::string_view text) {
    if (IsValid(text)) {
        return std::string(text);
    }
    std::string out;
    // Only a starting size: a replacement takes three bytes and may stand for a single one, so the
    // result can outgrow it.
    out.reserve(text.size() + 8);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t bad = 0;
        std::size_t length = SequenceLength(text, at, bad);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            at += bad;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace Nrbf
