// The object graph of one binary stream, as the parser rebuilds it: every object by its id, member
// and array values as references to those ids, primitives by value. Readers of a particular type
// (such as the request list) walk this graph and check the shape they expect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/nrbf/NrbfFormat.h"

namespace Nrbf {

// One member or array slot: null, an object of the graph (written inline or by reference), or a
// primitive (integers as their value, floating point as their bit pattern).
struct Value {
    enum class Kind : std::uint8_t { Null, Object, Primitive };
    Kind kind = Kind::Null;
    std::int32_t id = 0;
    std::int64_t number = 0;

    static Value Null() { return {}; }
    static Value Object(std::int32_t id) { return {Kind::Object, id, 0}; }
    static Value Primitive(std::int64_t number) { return {Kind::Primitive, 0, number}; }
};

struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray members
};

struct ClassInfo {
    std::string name;
    std::vector<MemberInfo> members;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // one per member of info, in order

    // The value and declared type of the member called `name`, or nullptr.
    const Value* Member(std::string_view name, const MemberInfo** member = nullptr) const;
};

struct StringObject {
    std::string text;
};

struct ArrayObject {  // an array of objects or strings
    std::vector<Value> items;
};

struct PrimitiveArrayObject {  // the raw little-endian elements, e.g. the bytes of a byte[]
    PrimitiveType type = PrimitiveType::Byte;
    std::vector<std::uint8_t> data;
};

using Object = std::variant<StringObject, ClassObject, ArrayObject, PrimitiveArrayObject>;

class ObjectGraph {
public:
    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;

    const Object* Find(std::int32_t id) const {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : &it->second;
    }
    // The object `value` refers to if it has type T, else nullptr.
    template <typename T>
    const T* As(const Value& value) const {
        if (value.kind != Value::Kind::Object) {
            return nullptr;
        }
        const Object* object = Find(value.id);
        return object ? std::get_if<T>(object) : nullptr;
    }
};

}  // namespace Nrbf
