#include "data/StorageJsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "data/NewStorage.h"
#include "data/StorageWalk.h"

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t ValidSequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Replaces every invalid UTF-8 sequence by U+FFFD. JSON's structural characters are ASCII, so
// doing this on a written document only touches the insides of strings.
std::string RepairUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        const size_t length = ValidSequenceLength(text, i);
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        repaired.append(text.substr(i, length));
        i += length;
    }
    return repaired;
}

}  // namespace

struct StorageJsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer;

    // Keys and texts are most of a document and almost never need escaping. For those the
    // writer is asked for an empty raw value, which writes the separator and counts the member,
    // and the quoted text is copied into the buffer in one go; others take the writer's escaping.
    void Text(std::string_view text) {
        if (NeedsEscape(text)) {
            writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            return;
        }
        writer.RawValue("", 0, rapidjson::kStringType);
        char* out = buffer.Push(text.size() + 2);
        out[0] = '"';
        std::memcpy(out + 1, text.data(), text.size());
        out[text.size() + 1] = '"';
    }

    void Text(const NullableString& text) {
        if (!text) {
            writer.Null();
            return;
        }
        Text(std::string_view(*text));
    }

    // Eight bytes at a time: a word holds a control character, a quote or a backslash when one
    // of the classic "has a byte below / equal to" bit tests is non-zero.
    static bool NeedsEscape(std::string_view text) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHigh = 0x8080808080808080ull;
        const auto hasZeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
        size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            const uint64_t below = (word - kOnes * 0x20) & ~word & kHigh;
            if (below | hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\'))) {
                return true;
            }
        }
        for (; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x20 || byte == '"' || byte == '\\') {
                return true;
            }
        }
        return false;
    }
};

StorageJsonWriter::StorageJsonWriter() : _impl(std::make_unique<Impl>()) {}
StorageJsonWriter::~StorageJsonWriter() = default;

std::string StorageJsonWriter::Write(NewStorage* storage, bool ignoreIsChanged) {
    if (storage == nullptr) {
        return "null";
    }
    _impl->buffer.Clear();
    _impl->writer.Reset(_impl->buffer);
    _impl->writer.StartObject();
    StorageWalk<StorageJsonWriter>(*this).Members(*storage, ignoreIsChanged);
    _impl->writer.EndObject();
    const std::string_view text(_impl->buffer.GetString(), _impl->buffer.GetSize());
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        return RepairUtf8(text);
    }
    return std::string(text);
}

void StorageJsonWriter::Key(std::string_view key) {
    // In an object the writer alternates keys and values by count, so a key is written as text.
    _impl->Text(key);
}

void StorageJsonWriter::BeginObject() {
    _impl->writer.StartObject();
}

void StorageJsonWriter::EndObject() {
    _impl->writer.EndObject();
}

void StorageJsonWriter::Value(const DataValue<NullableString>& holder) {
    _impl->Text(holder.Value());
}

void StorageJsonWriter::Value(const DataValue<int32_t>& holder) {
    _impl->writer.Int(holder.Value());
}

void StorageJsonWriter::Value(const DataValue<bool>& holder) {
    _impl->writer.Bool(holder.Value());
}

void StorageJsonWriter::Value(const DataValue<float>& holder) {
    // Reading never stores a non-finite float; arithmetic that overflowed is written as 0
    // rather than as a text no JSON reader accepts. Negative zero is written as 0, since "-0"
    // reads back as the integer 0 and the document would not read back to itself.
    float number = std::isfinite(holder.Value()) ? holder.Value() : 0.0f;
    if (number == 0.0f) {
        number = 0.0f;
    }
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, number);
    _impl->writer.RawValue(text, static_cast<size_t>(end - text), rapidjson::kNumberType);
}

void StorageJsonWriter::Value(const DataValueList<NullableString>& holder) {
    _impl->writer.StartArray();
    for (const NullableString& item : holder) {
        _impl->Text(item);
    }
    _impl->writer.EndArray();
}

void StorageJsonWriter::Value(const DataValueList<Purchase>& holder) {
    _impl->writer.StartArray();
    for (const Purchase& purchase : holder) {
        _impl->writer.StartObject();
        _impl->writer.Key("node", 4);
        _impl->Text(std::string_view(purchase.node));
        _impl->writer.Key("answer", 6);
        _impl->writer.Int(purchase.answer);
        _impl->writer.EndObject();
    }
    _impl->writer.EndArray();
}
