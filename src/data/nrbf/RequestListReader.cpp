/*
 * Turns the object graph of a stream into stored requests, either strictly or salvaging what it
 * can. Both entry points parse the bytes, let FindSlots check the root list and locate its item
 * array, then pass the listed slots to ReadElement. One Budget is shared by all items of a call,
 * so the copied text and bytes are limited in total. Read gives up at the first bad item, while
 * ReadUpToDamage skips it and keeps the first error.
 */
#include "data/nrbf/RequestListReader.h"

#include <algorithm>

#include "data/nrbf/GraphParser.h"

namespace Nrbf {

namespace {

// The copy limit is four times the input plus this floor of 1 MiB, so a 1000-byte stream may yield
// 4000 + 1048576 = 1052576 bytes.
constexpr std::uint64_t kBudgetFloor = 1u << 20;
constexpr std::uint64_t kBudgetFactor = 4;

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The caller must have checked `value` for null, since only `member` is tested here.
bool IsInt32Member(const MemberInfo* member, const Value* value) {
    return member != nullptr && member->type == BinaryType::Primitive &&
           member->primitive == PrimitiveType::Int32 && value->kind == Value::Kind::Primitive;
}

}  // namespace

// Comparing before subtracting keeps the unsigned `left` from wrapping. A refused request takes
// nothing, so a smaller item can still fit later.
bool RequestListReader::Budget::Take(std::size_t size) {
    if (size > left) {
        return false;
    }
    left -= size;
    return true;
}

bool RequestListReader::FindSlots(const ObjectGraph& graph, Slots& slots, std::string& error) {
    const ClassObject* list = graph.As<ClassObject>(Value::Object(graph.rootId));
    if (list == nullptr || !StartsWith(list->info->name, kListTypePrefix)) {
        error = "the root object is not a list";
        return false;
    }
    const MemberInfo* sizeInfo = nullptr;
    const Value* items = list->Member("_items");
    const Value* size = list->Member("_size", &sizeInfo);
    if (items == nullptr || size == nullptr || !IsInt32Member(sizeInfo, size)) {
        error = "the list has no _items array or no _size count";
        return false;
    }
    // Stored before the array is checked, because ReadUpToDamage reports this count even when the
    // array turns out to be unusable.
    slots.listed = size->number;
    slots.array = graph.As<ArrayObject>(*items);
    if (slots.array == nullptr && items->kind != Value::Kind::Null) {
        error = "the list's _items is not an array of records";
        return false;
    }
    // A null _items counts as zero slots, so `array` may be null on success; callers must stay
    // below `count` before using it.
    slots.count = slots.array ? slots.array->items.size() : 0;
    return true;
}

RequestListReader::Result RequestListReader::Read(std::span<const std::uint8_t> bytes) {
    std::string error;
    std::optional<ObjectGraph> graph = GraphParser::Parse(bytes, error);
    if (!graph) {
        return Fail(error);
    }
    Slots slots;
    if (!FindSlots(*graph, slots, error)) {
        return Fail(error);
    }
    // The sign is tested first because a negative count would become huge in the unsigned
    // comparison. Passing this check also means the loop below never touches a null array. With 4
    // slots and a count of 3, the last slot is left unread.
    if (slots.listed < 0 || static_cast<std::uint64_t>(slots.listed) > slots.count) {
        return Fail("list count " + std::to_string(slots.listed) + " does not fit its " +
                    std::to_string(slots.count) + " slots");
    }
    Budget budget{kBudgetFactor * bytes.size() + kBudgetFloor};
    Elements elements(static_cast<std::size_t>(slots.listed));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!ReadElement(*graph, slots.array->items[i], budget, elements[i], error)) {
            return Fail("item " + std::to_string(i) + ": " + error);
        }
    }
    return {std::move(elements), {}};
}

RequestListReader::Recovery RequestListReader::ReadUpToDamage(std::span<const std::uint8_t> bytes) {
    Recovery recovery;
    const ObjectGraph graph = GraphParser::ParseUpToDamage(bytes, recovery.error);
    std::string error;
    Slots slots;
    const bool found = FindSlots(graph, slots, error);
    // Filled in before the early return, so the caller learns the expected number even if no item
    // survives. A negative count is reported as 0.
    recovery.listed = slots.listed > 0 ? static_cast<std::size_t>(slots.listed) : 0;
    if (!found) {
        // Damage found by the parser takes precedence, as a list that cannot be found may merely
        // be its consequence.
        recovery.error = recovery.error.empty() ? error : recovery.error;
        return recovery;
    }
    Budget budget{kBudgetFactor * bytes.size() + kBudgetFloor};
    // A cut array can hold fewer slots than the list claims: 10 listed and 6 read gives 6
    // attempts.
    const std::size_t count = std::min(recovery.listed, slots.count);
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<StoredRequest> element;
        if (!ReadElement(graph, slots.array->items[i], budget, element, error)) {
            if (recovery.error.empty()) {
                recovery.error = "item " + std::to_string(i) + ": " + error;
            }
            continue;
        }
        // Leaving out null items shifts the later ones: after a null in slot 1, slot 2 becomes
        // requests[1].
        if (element) {
            recovery.requests.push_back(std::move(*element));
        }
    }
    return recovery;
}

bool RequestListReader::ReadElement(const ObjectGraph& graph, const Value& slot, Budget& budget,
                                    std::optional<StoredRequest>& out, std::string& error) {
    if (slot.kind == Value::Kind::Null) {
        out.reset();
        return true;
    }
    const ClassObject* element = graph.As<ClassObject>(slot);
    // A null pointer here means the member is not declared, which is an error; a declared member
    // holding a null value is accepted further down.
    const Value* uri = element ? element->Member("uri") : nullptr;
    const Value* body = element ? element->Member("bodyRaw") : nullptr;
    if (uri == nullptr || body == nullptr) {
        error = "not a record with uri and bodyRaw";
        return false;
    }
    const StringObject* text = graph.As<StringObject>(*uri);
    const PrimitiveArrayObject* raw = graph.As<PrimitiveArrayObject>(*body);
    if (uri->kind != Value::Kind::Null && text == nullptr) {
        error = "uri is not a string";
        return false;
    }
    if (body->kind != Value::Kind::Null && (raw == nullptr || raw->type != PrimitiveType::Byte)) {
        error = "bodyRaw is not a byte array";
        return false;
    }
    // Checked before copying: the copies are the only allocation the input does not bound.
    if (!budget.Take((text ? text->text.size() : 0) + (raw ? raw->data.size() : 0))) {
        error = "shared members repeat more data than the file can plausibly hold";
        return false;
    }
    // Null members stay nullopt, while an empty string or array becomes a present but empty value.
    StoredRequest request;
    if (text != nullptr) {
        request.uri = text->text;
    }
    if (raw != nullptr) {
        request.bodyRaw = raw->data;
    }
    out = std::move(request);
    return true;
}

}  // namespace Nrbf
