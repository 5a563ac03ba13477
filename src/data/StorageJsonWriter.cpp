#include "data/StorageJsonWriter.h"

#include <charconv>
#include <cmath>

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

    void Text(const NullableString& text) {
        if (!text) {
            writer.Null();
            return;
        }
        writer.String(text->data(), static_cast<rapidjson::SizeType>(text->size()));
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
    _impl->writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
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
        _impl->writer.String(purchase.node.data(),
                             static_cast<rapidjson::SizeType>(purchase.node.size()));
        _impl->writer.Key("answer", 6);
        _impl->writer.Int(purchase.answer);
        _impl->writer.EndObject();
    }
    _impl->writer.EndArray();
}
