/*
 * Serializes a request list in one forward pass, with a single id counter deciding how records
 * refer to each other. Write emits the header and library, the list object, the array header, one
 * record per slot, the postponed byte arrays and the end marker. Element hands out the record ids,
 * and Uri and Body look up earlier values so that repeats become references. The lookup maps and
 * the postponed bodies point into the caller's list, which must stay unchanged until the stream is
 * finished.
 */
#include "data/nrbf/RequestListWriter.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/nrbf/ByteWriter.h"
#include "data/nrbf/NrbfFormat.h"
#include "data/nrbf/Utf8.h"

namespace Nrbf {

namespace {

// Ids as .NET hands them out: one counter for the list (1), the library (2), the array (3) and
// then every object in the order it is first met; records written inline as values get negated ids.
constexpr std::int32_t kListId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kArrayId = 3;

void Put(ByteWriter& out, RecordType type) {
    out.U8(static_cast<std::uint8_t>(type));
}
void Put(ByteWriter& out, BinaryType type) {
    out.U8(static_cast<std::uint8_t>(type));
}
void Put(ByteWriter& out, PrimitiveType type) {
    out.U8(static_cast<std::uint8_t>(type));
}

std::string ListTypeName() {
    return std::string(kListTypePrefix) + kElementTypeName + ", " + kAssemblyName + "]]";
}

// Writes one stream; the maps remember what was already written so that repeats become references.
class StreamWriter {
public:
    std::vector<std::uint8_t> Write(const StoredRequestList& list, std::int32_t capacity,
                                    std::int32_t version);

private:
    // These run in the order declared here, with Element calling Uri and Body for each slot.
    void Header();
    void List(std::int32_t count, std::int32_t version);
    void ArrayHeader(std::int32_t capacity);
    void Element(const StoredRequest* request);
    void Uri(const std::optional<std::string>& uri);
    void Body(const std::optional<std::vector<std::uint8_t>>& body);
    void Bodies();

    ByteWriter _out;
    // Starts at 4, after the three fixed ids. Two requests with distinct members get record -4,
    // URL 5, body 6, then record -7, URL 8, body 9.
    std::int32_t _nextId = kArrayId + 1;
    // Zero means no record has been written yet; it cannot clash with a real value because record
    // ids are negative.
    std::int32_t _metadataId = 0;
    std::deque<std::string> _sanitized;  // keeps repaired URLs alive for the map's views
    // Keys are views, so the text they point to must not move. A deque keeps its elements in place
    // when it grows at the end, whereas a vector could relocate short strings and leave keys
    // dangling.
    std::unordered_map<std::string_view, std::int32_t> _strings;
    // Keyed by the raw body bytes viewed as characters, which compares whole contents, zero bytes
    // included.
    std::unordered_map<std::string_view, std::int32_t> _bodies;
    std::vector<std::pair<std::int32_t, const std::vector<std::uint8_t>*>> _pendingBodies;
};

std::vector<std::uint8_t> StreamWriter::Write(const StoredRequestList& list, std::int32_t capacity,
                                              std::int32_t version) {
    std::size_t estimate = 400;
    for (const auto& request : list) {
        estimate += 24 + (request.uri ? request.uri->size() : 0) +
                    (request.bodyRaw ? request.bodyRaw->size() : 0);
    }
    _out.Reserve(estimate);
    _strings.reserve(list.size());
    _bodies.reserve(list.size());
    Header();
    List(static_cast<std::int32_t>(list.size()), version);
    ArrayHeader(capacity);
    // Slots past the list's end are written too, because the array header has already promised
    // `capacity` items. With 2 requests and a capacity of 4, slots 2 and 3 become empty records.
    for (std::int32_t slot = 0; slot < capacity; ++slot) {
        Element(static_cast<std::size_t>(slot) < list.size() ? &list[slot] : nullptr);
    }
    Bodies();
    Put(_out, RecordType::MessageEnd);
    return _out.Take();
}

void StreamWriter::Header() {
    Put(_out, RecordType::SerializedStreamHeader);
    _out.I32(kListId);  // root
    _out.I32(-1);       // header id
    _out.I32(1);        // format version 1.0
    _out.I32(0);
    Put(_out, RecordType::BinaryLibrary);
    _out.I32(kLibraryId);
    _out.String(kAssemblyName);
}

void StreamWriter::List(std::int32_t count, std::int32_t version) {
    Put(_out, RecordType::SystemClassWithMembersAndTypes);
    _out.I32(kListId);
    _out.String(ListTypeName());
    // Three members follow as all names, then all types, then the extra details of each type in
    // the same order: class name and library for _items, a primitive type for each of the two
    // integers. The values come last and carry no names, so their order must match.
    _out.I32(3);
    _out.String("_items");
    _out.String("_size");
    _out.String("_version");
    Put(_out, BinaryType::Class);
    Put(_out, BinaryType::Primitive);
    Put(_out, BinaryType::Primitive);
    _out.String(std::string(kElementTypeName) + "[]");
    _out.I32(kLibraryId);
    Put(_out, PrimitiveType::Int32);
    Put(_out, PrimitiveType::Int32);
    // The array has not been written yet; this forward reference is resolved by the ArrayHeader
    // call that follows.
    Put(_out, RecordType::MemberReference);
    _out.I32(kArrayId);
    _out.I32(count);
    _out.I32(version);
}

void StreamWriter::ArrayHeader(std::int32_t capacity) {
    Put(_out, RecordType::BinaryArray);
    _out.I32(kArrayId);
    _out.U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
    _out.I32(1);  // rank
    _out.I32(capacity);
    Put(_out, BinaryType::Class);
    _out.String(kElementTypeName);
    _out.I32(kLibraryId);
}

// The first record carries the member names and types; the rest point at it by metadata id.
// A null `request` is a spare slot: a default record with both members null.
void StreamWriter::Element(const StoredRequest* request) {
    // Spare slots use up an id as well, so `capacity` affects the numbering of everything after
    // them.
    const std::int32_t id = -(_nextId++);
    if (_metadataId == 0) {
        _metadataId = id;
        Put(_out, RecordType::ClassWithMembersAndTypes);
        _out.I32(id);
        _out.String(kElementTypeName);
        _out.I32(2);
        _out.String("uri");
        _out.String("bodyRaw");
        Put(_out, BinaryType::String);
        Put(_out, BinaryType::PrimitiveArray);
        // Only bodyRaw has an extra type detail; a String member has none, so nothing is written
        // for uri.
        Put(_out, PrimitiveType::Byte);
        _out.I32(kLibraryId);
    } else {
        Put(_out, RecordType::ClassWithId);
        _out.I32(id);
        _out.I32(_metadataId);
    }
    static const StoredRequest kEmpty;
    const StoredRequest& value = request ? *request : kEmpty;
    // The URL must precede the body, matching the member order declared in the first record.
    Uri(value.uri);
    Body(value.bodyRaw);
}

void StreamWriter::Uri(const std::optional<std::string>& uri) {
    if (!uri) {
        Put(_out, RecordType::ObjectNull);
        return;
    }
    std::string_view text = *uri;
    if (!Utf8::IsValid(text)) {
        text = _sanitized.emplace_back(Utf8::Sanitized(text));
    }
    // The current counter value is offered as the id but used up only if the text is new. Lookup
    // happens after repair, so two malformed URLs that repair to the same text share one string.
    auto [it, added] = _strings.try_emplace(text, _nextId);
    if (!added) {
        Put(_out, RecordType::MemberReference);
        _out.I32(it->second);
        return;
    }
    Put(_out, RecordType::BinaryObjectString);
    _out.I32(_nextId++);
    _out.String(text);
}

// Byte arrays are never inline: a reference now, the array itself after the item array.
void StreamWriter::Body(const std::optional<std::vector<std::uint8_t>>& body) {
    if (!body) {
        Put(_out, RecordType::ObjectNull);
        return;
    }
    // An empty body is still a value: it gets an id and a zero-length array, unlike a missing
    // body, which is written as null.
    std::string_view key(reinterpret_cast<const char*>(body->data()), body->size());
    auto [it, added] = _bodies.try_emplace(key, _nextId);
    if (added) {
        _pendingBodies.emplace_back(_nextId++, &*body);
    }
    Put(_out, RecordType::MemberReference);
    _out.I32(it->second);
}

// Follows the order in which the ids were handed out, and must run before MessageEnd since the
// records already refer to these arrays.
void StreamWriter::Bodies() {
    for (const auto& [id, body] : _pendingBodies) {
        Put(_out, RecordType::ArraySinglePrimitive);
        _out.I32(id);
        _out.I32(static_cast<std::int32_t>(body->size()));
        Put(_out, PrimitiveType::Byte);
        _out.Bytes(*body);
    }
}

}  // namespace

std::vector<std::uint8_t> RequestListWriter::Write(const StoredRequestList& list, Options options) {
    const auto count = static_cast<std::int32_t>(list.size());
    // A requested capacity below the count is raised to it, so 3 requests with a capacity of 1
    // still get 3 slots.
    const std::int32_t capacity = std::max(options.capacity.value_or(count), count);
    // Each stream needs a fresh writer, because the id counter and the maps are not reset.
    return StreamWriter().Write(list, capacity, options.version.value_or(count));
}

}  // namespace Nrbf
