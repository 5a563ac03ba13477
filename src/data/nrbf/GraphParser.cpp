/*
 * Rebuilds an object graph from a serialized stream in one forward pass. Run checks the header,
 * then reads top-level records until MessageEnd; objects stored inline are read recursively, and
 * finished objects are filed under their ids by Register. Values hold ids instead of the objects
 * themselves, so references are collected on the way and checked at the end. A failure is recorded
 * in the shared reader and false travels up the call chain: Parse then returns nothing, while
 * ParseUpToDamage returns what was gathered so far.
 */
#include "data/nrbf/GraphParser.h"

#include <algorithm>

namespace Nrbf {

namespace {

// Treats PrimitiveArray as the highest member type, so a type byte can be checked before it is
// cast.
bool IsBinaryType(std::uint8_t value) {
    return value <= static_cast<std::uint8_t>(BinaryType::PrimitiveArray);
}

// Primitive types that can be decoded as values: the fixed-size ones, Char and Decimal.
bool IsValuePrimitive(PrimitiveType type) {
    return FixedSize(type).has_value() || type == PrimitiveType::Char ||
           type == PrimitiveType::Decimal;
}

std::string Hex(std::uint8_t value) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0xF];
}

// Sign- or zero-extends `size` little-endian bytes of a value of `type`.
std::int64_t Extend(PrimitiveType type, std::uint64_t bits, std::uint32_t size) {
    const bool isSigned = type == PrimitiveType::SByte || type == PrimitiveType::Int16 ||
                          type == PrimitiveType::Int32;
    // Only the three types above need their sign spread. An eight-byte value already fills the
    // result, so its bits pass through unchanged.
    if (!isSigned || size == 8) {
        return static_cast<std::int64_t>(bits);
    }
    const std::uint64_t signBit = std::uint64_t{1} << (8 * size - 1);
    // Int16 -2 arrives as 0xFFFE: XOR with 0x8000 gives 0x7FFE, and subtracting 0x8000 gives -2.
    // For 5 the steps are 0x8005, then 5 again.
    return static_cast<std::int64_t>((bits ^ signBit) - signBit);
}

}  // namespace

std::optional<ObjectGraph> GraphParser::Parse(std::span<const std::uint8_t> bytes,
                                              std::string& error, Limits limits) {
    GraphParser parser(bytes, limits);
    parser._graph.objects.reserve(bytes.size() / 32);  // about one object per 32 bytes of a list
    if (!parser.Run()) {
        error = parser._in.Error();
        return std::nullopt;
    }
    return std::move(parser._graph);
}

ObjectGraph GraphParser::ParseUpToDamage(std::span<const std::uint8_t> bytes, std::string& error) {
    GraphParser parser(bytes, Limits{});
    parser._keepPartialArray = true;
    // The graph is returned whether or not Run succeeds. With a non-empty error it may lack its
    // root or hold references to objects that were never read, so callers must look ids up before
    // using them.
    error = parser.Run() ? std::string() : parser._in.Error();
    return std::move(parser._graph);
}

bool GraphParser::Run() {
    if (!ReadHeader()) {
        return false;
    }
    for (;;) {
        RecordType type{};
        if (!ReadRecordType(type)) {
            return false;
        }
        if (type == RecordType::MessageEnd) {
            break;
        }
        std::int32_t id = 0;
        // Top-level records start at depth 0. The id is not needed here because the object has
        // already been registered under it.
        if (!ReadObjectRecord(type, 0, id)) {
            return false;
        }
    }
    // Bytes after MessageEnd are ignored, as .NET's reader stops there too.
    if (_graph.Find(_graph.rootId) == nullptr) {
        // The root can be any record in the stream, so its presence is tested only after the last
        // one has been read.
        return _in.Fail("root object " + std::to_string(_graph.rootId) + " is missing");
    }
    return CheckReferences();
}

bool GraphParser::ReadHeader() {
    std::uint8_t type = 0;
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!_in.ReadU8(type)) {
        return false;
    }
    if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        return _in.Fail("not a serialization stream (first byte " + Hex(type) + ")");
    }
    // The header id is read only to step over it; the root id is kept for the check at the end of
    // Run.
    if (!_in.ReadI32(_graph.rootId) || !_in.ReadI32(headerId) || !_in.ReadI32(major) ||
        !_in.ReadI32(minor)) {
        return false;
    }
    if (major != 1 || minor != 0) {
        return _in.Fail("unsupported format version " + std::to_string(major) + "." +
                        std::to_string(minor));
    }
    return true;
}

// Reads the next record type, parsing any BinaryLibrary records in front of it: the writer emits
// a library just before the first record that needs it, wherever that record is.
bool GraphParser::ReadRecordType(RecordType& type) {
    for (;;) {
        std::uint8_t byte = 0;
        if (!_in.ReadU8(byte)) {
            return false;
        }
        // Checked before the cast, so the switches further on see only values up to the highest
        // record type accepted here.
        if (byte > static_cast<std::uint8_t>(RecordType::ArraySingleString)) {
            return _in.Fail("unknown record type " + Hex(byte));
        }
        type = static_cast<RecordType>(byte);
        if (type != RecordType::BinaryLibrary) {
            return true;
        }
        // Loops instead of reading one library, because several may stand in a row before the
        // record that the caller wants.
        if (!ReadLibrary()) {
            return false;
        }
    }
}

bool GraphParser::ReadLibrary() {
    std::int32_t id = 0;
    std::string name;
    if (!_in.ReadI32(id) || !_in.ReadString(name)) {
        return false;
    }
    // The ids are kept for the whole parse, so ReadClassWithTypes can confirm that the library a
    // class names came earlier in the stream.
    if (!_libraries.emplace(id, std::move(name)).second) {
        return _in.Fail("duplicate library id " + std::to_string(id));
    }
    return true;
}

bool GraphParser::ReadObjectRecord(RecordType type, int depth, std::int32_t& id) {
    // Bounds the recursion, so deeply nested input ends in an error instead of exhausting the call
    // stack. A depth equal to maxDepth is still accepted.
    if (depth > _limits.maxDepth) {
        return _in.Fail("objects nested too deeply");
    }
    switch (type) {
        case RecordType::ClassWithId:
            return ReadClassWithId(depth, id);
        case RecordType::SystemClassWithMembersAndTypes:
            return ReadClassWithTypes(false, depth, id);
        case RecordType::ClassWithMembersAndTypes:
            return ReadClassWithTypes(true, depth, id);
        case RecordType::BinaryObjectString: {
            StringObject string;
            // Strings are registered like other objects, so a later MemberReference can point to
            // the same text.
            return _in.ReadI32(id) && _in.ReadString(string.text) &&
                   Register(id, std::move(string));
        }
        case RecordType::BinaryArray:
            return ReadBinaryArray(depth, id);
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return ReadSingleArray(type, depth, id);
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
            return _in.Fail("classes without member types are not supported");
        default:
            // Nulls and references end up here at the top level: they are valid only in place of a
            // value, where ReadRecordValue handles them first. Null runs are valid only inside
            // arrays, where ReadItems takes them.
            return _in.Fail("unexpected record type " + Hex(static_cast<std::uint8_t>(type)));
    }
}

bool GraphParser::ReadClassInfo(ClassInfo& info, std::int32_t& id) {
    std::int32_t count = 0;
    if (!_in.ReadI32(id) || !_in.ReadString(info.name) || !_in.ReadI32(count)) {
        return false;
    }
    // Each member costs at least a name byte and a type byte.
    if (count < 0 || static_cast<std::size_t>(count) > _in.Remaining() / 2) {
        return _in.Fail("member count " + std::to_string(count) + " out of range");
    }
    info.members.resize(static_cast<std::size_t>(count));
    for (auto& member : info.members) {
        if (!_in.ReadString(member.name)) {
            return false;
        }
    }
    return true;
}

bool GraphParser::ReadMemberTypes(ClassInfo& info) {
    // The stream holds all the type bytes first and all the extra information after them, hence
    // two loops. A Primitive member followed by a Class member is stored as two type bytes, then
    // the primitive type, then the class name and library id. Merging the loops would read the
    // wrong bytes.
    for (auto& member : info.members) {
        std::uint8_t type = 0;
        if (!_in.ReadU8(type)) {
            return false;
        }
        if (!IsBinaryType(type)) {
            return _in.Fail("unknown member type " + Hex(type));
        }
        member.type = static_cast<BinaryType>(type);
    }
    for (auto& member : info.members) {
        if (!ReadAdditionalInfo(member)) {
            return false;
        }
    }
    return true;
}

// The extra information some binary types carry: the primitive type, or the class name (and
// library). Class names are not needed to rebuild the graph, so they are only checked.
bool GraphParser::ReadAdditionalInfo(MemberInfo& member) {
    std::string className;
    std::int32_t library = 0;
    switch (member.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            // A PrimitiveArray member also names its item type here, but its value is still read
            // as a record, not as a bare primitive.
            return ReadPrimitiveType(member.primitive);
        case BinaryType::SystemClass:
            return _in.ReadString(className);
        case BinaryType::Class:
            return _in.ReadString(className) && _in.ReadI32(library);
        default:
            return true;
    }
}

bool GraphParser::ReadPrimitiveType(PrimitiveType& out) {
    std::uint8_t type = 0;
    if (!_in.ReadU8(type)) {
        return false;
    }
    out = static_cast<PrimitiveType>(type);
    // `out` is already assigned when this fails, so callers must not use it after a false result.
    if (!IsValuePrimitive(out)) {
        return _in.Fail("unsupported primitive type " + Hex(type));
    }
    return true;
}

bool GraphParser::ReadClassWithTypes(bool hasLibrary, int depth, std::int32_t& id) {
    // Shared, because each later ClassWithId object that names this id points to the same layout.
    auto info = std::make_shared<ClassInfo>();
    if (!ReadClassInfo(*info, id) || !ReadMemberTypes(*info)) {
        return false;
    }
    std::int32_t library = 0;
    // The library id follows the member types and comes before the values, so it has to be read at
    // exactly this point.
    if (hasLibrary && !_in.ReadI32(library)) {
        return false;
    }
    if (hasLibrary && _libraries.count(library) == 0) {
        return _in.Fail("class " + info->name + " names unknown library " +
                        std::to_string(library));
    }
    // The layout is stored before the values are read, because a value may be an inline object of
    // the same class that refers back to this id. A linked node whose next node is stored inside
    // it needs this order.
    if (!_metadata.emplace(id, info).second) {
        return _in.Fail("duplicate object id " + std::to_string(id));
    }
    ClassObject object{info, {}};
    // The object is registered after its values, so inline children enter the graph before their
    // parent. A child's reference to its parent therefore cannot be resolved yet.
    return ReadMemberValues(*info, depth, object.values) && Register(id, std::move(object));
}

bool GraphParser::ReadClassWithId(int depth, std::int32_t& id) {
    std::int32_t metadataId = 0;
    if (!_in.ReadI32(id) || !_in.ReadI32(metadataId)) {
        return false;
    }
    // The metadata id is the id of an earlier object whose names and types are reused; this record
    // carries only the values.
    auto it = _metadata.find(metadataId);
    if (it == _metadata.end()) {
        return _in.Fail("class metadata " + std::to_string(metadataId) + " is not defined");
    }
    // Copying the shared pointer keeps the layout alive on its own, even while nested records add
    // entries to _metadata.
    ClassObject object{it->second, {}};
    return ReadMemberValues(*object.info, depth, object.values) && Register(id, std::move(object));
}

bool GraphParser::ReadMemberValues(const ClassInfo& info, int depth, std::vector<Value>& out) {
    // Every value takes at least one byte, so the input bounds this allocation.
    out.reserve(std::min(info.members.size(), _in.Remaining()));
    for (const auto& member : info.members) {
        Value value;
        if (!ReadMemberValue(member, depth, value)) {
            return false;
        }
        // Values are appended in member order, so values[i] belongs to info.members[i].
        out.push_back(value);
    }
    return true;
}

bool GraphParser::ReadMemberValue(const MemberInfo& member, int depth, Value& out) {
    // A primitive member is stored bare, its type being known from the layout. Other members start
    // with a record type byte, and libraries may come before it.
    if (member.type == BinaryType::Primitive) {
        return ReadPrimitive(member.primitive, out);
    }
    RecordType type{};
    return ReadRecordType(type) && ReadRecordValue(type, depth, out);
}

// A record in the place of a value: null, a reference, a boxed primitive or an inline object.
bool GraphParser::ReadRecordValue(RecordType type, int depth, Value& out) {
    switch (type) {
        case RecordType::ObjectNull:
            out = Value::Null();
            return true;
        case RecordType::MemberReference: {
            std::int32_t id = 0;
            if (!_in.ReadI32(id)) {
                return false;
            }
            // The target may appear later in the stream, so the id is only noted here and
            // CheckReferences tests it once everything is read.
            _references.push_back(id);
            out = Value::Object(id);
            return true;
        }
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType primitive{};
            // The boxed value is unwrapped: it gives the same Value as a bare primitive of that
            // type.
            return ReadPrimitiveType(primitive) && ReadPrimitive(primitive, out);
        }
        default: {
            std::int32_t id = 0;
            // This is the one place where the depth grows, so the limit counts objects inside
            // objects, whether they sit in class members or array slots.
            if (!ReadObjectRecord(type, depth + 1, id)) {
                return false;
            }
            out = Value::Object(id);
            return true;
        }
    }
}

bool GraphParser::ReadPrimitive(PrimitiveType type, Value& out) {
    if (type == PrimitiveType::Decimal) {  // stored as text; its value is not needed here
        // Zero stands in for the number, but the text must still be skipped so that the next value
        // starts at the right byte.
        out = Value::Primitive(0);
        return _in.SkipString();
    }
    if (type == PrimitiveType::Char) {  // one UTF-8 encoded character
        std::uint8_t lead = 0;
        if (!_in.ReadU8(lead)) {
            return false;
        }
        // The lead byte tells how many bytes follow: 0x41 has none, 0xC3 one, 0xE2 two and 0xF0
        // three. Only the lead byte is kept as the value.
        std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        out = Value::Primitive(lead);
        return _in.Skip(extra);
    }
    const std::optional<std::uint32_t> size = FixedSize(type);
    if (!size) {
        return _in.Fail("unsupported primitive type");
    }
    std::uint64_t bits = 0;
    if (!_in.ReadLittleEndian(*size, bits)) {
        return false;
    }
    out = Value::Primitive(Extend(type, bits, *size));
    return true;
}

bool GraphParser::ReadBinaryArray(int depth, std::int32_t& id) {
    std::uint8_t arrayType = 0, itemType = 0;
    std::int32_t rank = 0, length = 0;
    if (!_in.ReadI32(id) || !_in.ReadU8(arrayType) || !_in.ReadI32(rank)) {
        return false;
    }
    if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single) || rank != 1) {
        return _in.Fail("only single-dimension arrays are supported");
    }
    if (!_in.ReadI32(length) || !_in.ReadU8(itemType)) {
        return false;
    }
    if (!IsBinaryType(itemType)) {
        return _in.Fail("unknown array item type " + Hex(itemType));
    }
    // The item type is described as a nameless member so that ReadAdditionalInfo can read its
    // details. The Null primitive is a placeholder, replaced when the items are primitive.
    MemberInfo item{"", static_cast<BinaryType>(itemType), PrimitiveType::Null};
    if (!ReadAdditionalInfo(item)) {
        return false;
    }
    // Primitive items are packed without record bytes, while other items are one record per slot
    // or a run of nulls, so the two need different readers.
    if (item.type == BinaryType::Primitive) {
        return ReadPrimitiveArray(id, item.primitive, length);
    }
    return ReadObjectArray(id, length, depth);
}

bool GraphParser::ReadSingleArray(RecordType type, int depth, std::int32_t& id) {
    std::int32_t length = 0;
    if (!_in.ReadI32(id) || !_in.ReadI32(length)) {
        return false;
    }
    if (type == RecordType::ArraySinglePrimitive) {
        PrimitiveType primitive{};
        return ReadPrimitiveType(primitive) && ReadPrimitiveArray(id, primitive, length);
    }
    // Object and string arrays share one layout here, with each slot holding a record.
    return ReadObjectArray(id, length, depth);
}

bool GraphParser::ReadObjectArray(std::int32_t id, std::int32_t length, int depth) {
    ArrayObject array;
    if (ReadItems(length, depth, array.items)) {
        return Register(id, std::move(array));
    }
    // Damage in a nested item unwinds through each enclosing array, and each keeps the slots it
    // had finished. Class objects on the way are not kept. Id 0 is left out because Register would
    // refuse it too.
    if (_keepPartialArray && id != 0) {
        _graph.objects.emplace(id, std::move(array));  // the slots before the damage
    }
    return false;
}

bool GraphParser::ClaimSlots(std::int32_t length) {
    if (length < 0) {
        return _in.Fail("negative array length");
    }
    // The budget is shared by all the object arrays of a parse. The remaining bytes cannot bound
    // the length, since a five-byte null run may fill millions of slots. With 100 slots left, an
    // array of 60 passes and a following one of 50 fails.
    if (static_cast<std::uint64_t>(length) > _slotsLeft) {
        return _in.Fail("array of " + std::to_string(length) + " items exceeds the limit");
    }
    _slotsLeft -= static_cast<std::uint64_t>(length);
    return true;
}

bool GraphParser::ReadItems(std::int32_t length, int depth, std::vector<Value>& items) {
    if (!ClaimSlots(length)) {
        return false;
    }
    // This must come after ClaimSlots, which has ruled out a negative length and one above the
    // budget.
    items.reserve(static_cast<std::size_t>(length));
    // Counts filled slots rather than records, because one null run can fill several.
    while (items.size() < static_cast<std::size_t>(length)) {
        RecordType type{};
        if (!ReadRecordType(type)) {
            return false;
        }
        if (type == RecordType::ObjectNullMultiple256 || type == RecordType::ObjectNullMultiple) {
            std::int32_t count = 0;
            if (!ReadNullRunLength(type, count)) {
                return false;
            }
            // With 3 of 5 slots filled, a run of 2 fits and a run of 3 fails. The loop condition
            // keeps the subtraction above zero.
            if (count < 1 || static_cast<std::size_t>(count) > length - items.size()) {
                return _in.Fail("null run of " + std::to_string(count) + " does not fit the array");
            }
            items.resize(items.size() + static_cast<std::size_t>(count), Value::Null());
            continue;
        }
        Value value;
        if (!ReadRecordValue(type, depth, value)) {
            return false;
        }
        items.push_back(value);
    }
    return true;
}

bool GraphParser::ReadNullRunLength(RecordType type, std::int32_t& count) {
    if (type == RecordType::ObjectNullMultiple) {
        return _in.ReadI32(count);
    }
    std::uint8_t small = 0;
    if (!_in.ReadU8(small)) {
        return false;
    }
    // The short form holds its count in one byte, so it covers at most 255 nulls; longer runs need
    // the four-byte form.
    count = small;
    return true;
}

bool GraphParser::ReadPrimitiveArray(std::int32_t id, PrimitiveType type, std::int32_t length) {
    const std::optional<std::uint32_t> size = FixedSize(type);
    // Char and Decimal pass ReadPrimitiveType as single values but vary in size, so an array of
    // them is refused here.
    if (!size) {
        return _in.Fail("arrays of this primitive type are not supported");
    }
    if (length < 0) {
        return _in.Fail("negative array length");
    }
    PrimitiveArrayObject array{type, {}};
    // Computed in 64 bits, because the largest length times 8 bytes does not fit in 32. Three
    // Int32 items need 12 bytes. The slot budget is not used, as the bytes must really be present.
    const std::uint64_t total = static_cast<std::uint64_t>(length) * *size;
    if (total > _in.Remaining()) {
        return _in.Fail("array of " + std::to_string(length) + " items exceeds the remaining " +
                        std::to_string(_in.Remaining()) + " bytes");
    }
    // The items stay as raw little-endian bytes; whoever reads them needs the stored type to split
    // them.
    return _in.ReadBytes(static_cast<std::size_t>(total), array.data) &&
           Register(id, std::move(array));
}

bool GraphParser::Register(std::int32_t id, Object object) {
    if (id == 0) {
        return _in.Fail("object id 0 is not allowed");
    }
    // emplace never overwrites, so a repeated id leaves the first object in place and fails the
    // parse.
    if (!_graph.objects.emplace(id, std::move(object)).second) {
        return _in.Fail("duplicate object id " + std::to_string(id));
    }
    return true;
}

bool GraphParser::CheckReferences() {
    for (std::int32_t id : _references) {
        // Runs only after a complete read, when forward references have had their chance to be
        // filled. This is what lets users of a graph from Parse follow its references without
        // meeting a missing object.
        if (_graph.Find(id) == nullptr) {
            return _in.Fail("reference to missing object " + std::to_string(id));
        }
    }
    return true;
}

}  // namespace Nrbf
