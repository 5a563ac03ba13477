// Parses a whole MS-NRBF stream (header to MessageEnd) into an ObjectGraph. It understands the
// records BinaryFormatter writes with its default settings (types always recorded): classes with
// member types and by metadata id, strings, single-dimension arrays of objects, strings and
// fixed-size primitives, references, null runs and libraries. Anything else, a dangling reference,
// a duplicate id or a length the remaining bytes cannot hold makes the parse fail with a reason.
//
// Memory is bounded by the input: every string, primitive array and member value is checked
// against the bytes left, and the slots of object arrays (which null runs can fill cheaply) share
// a fixed budget. Nesting of inline objects is limited so crafted input cannot exhaust the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/nrbf/ByteReader.h"
#include "data/nrbf/ObjectGraph.h"

namespace Nrbf {

class GraphParser {
public:
    struct Limits {
        int maxDepth = 32;
        std::uint64_t maxArraySlots = 1u << 18;  // summed over every object array of the stream
    };

    // The graph of `bytes`, or none with the reason in `error`.
    static std::optional<ObjectGraph> Parse(std::span<const std::uint8_t> bytes, std::string& error,
                                            Limits limits);
    static std::optional<ObjectGraph> Parse(std::span<const std::uint8_t> bytes,
                                            std::string& error) {
        return Parse(bytes, error, Limits{});
    }

    // For a stream that is damaged (cut short, a byte changed): the objects that were read whole
    // before the damage, plus the slots read so far of an object array the damage falls in.
    // References are not checked, so they may name objects that never came. `error` is where the
    // stream is damaged, empty when it parses whole.
    static ObjectGraph ParseUpToDamage(std::span<const std::uint8_t> bytes, std::string& error);

private:
    GraphParser(std::span<const std::uint8_t> bytes, Limits limits)
        : _in(bytes), _limits(limits), _slotsLeft(limits.maxArraySlots) {}

    bool Run();
    bool ReadHeader();
    bool ReadRecordType(RecordType& type);
    bool ReadObjectRecord(RecordType type, int depth, std::int32_t& id);
    bool ReadMemberValue(const MemberInfo& member, int depth, Value& out);
    bool ReadRecordValue(RecordType type, int depth, Value& out);
    bool ReadMemberValues(const ClassInfo& info, int depth, std::vector<Value>& out);
    bool ReadClassInfo(ClassInfo& info, std::int32_t& id);
    bool ReadMemberTypes(ClassInfo& info);
    bool ReadAdditionalInfo(MemberInfo& member);
    bool ReadClassWithId(int depth, std::int32_t& id);
    bool ReadClassWithTypes(bool hasLibrary, int depth, std::int32_t& id);
    bool ReadBinaryArray(int depth, std::int32_t& id);
    bool ReadSingleArray(RecordType type, int depth, std::int32_t& id);
    bool ReadItems(std::int32_t length, int depth, std::vector<Value>& items);
    bool ReadObjectArray(std::int32_t id, std::int32_t length, int depth);
    bool ReadNullRunLength(RecordType type, std::int32_t& count);
    bool ReadPrimitiveArray(std::int32_t id, PrimitiveType type, std::int32_t length);
    bool ReadPrimitive(PrimitiveType type, Value& out);
    bool ReadPrimitiveType(PrimitiveType& out);
    bool ReadLibrary();
    bool Register(std::int32_t id, Object object);
    bool ClaimSlots(std::int32_t length);
    bool CheckReferences();

    ByteReader _in;
    Limits _limits;
    std::uint64_t _slotsLeft;
    ObjectGraph _graph;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> _metadata;
    std::unordered_map<std::int32_t, std::string> _libraries;
    std::vector<std::int32_t> _references;
    bool _keepPartialArray = false;
};

}  // namespace Nrbf
