/*
 * Finds a member by scanning the declared names in order and returning the value at the same
 * index, within both vectors' bounds.
 */
#include "data/nrbf/ObjectGraph.h"

namespace Nrbf {

const Value* ClassObject::Member(std::string_view name, const MemberInfo** member) const {
    for (std::size_t i = 0; i < info->members.size() && i < values.size(); ++i) {
        if (info->members[i].name == name) {
            if (member != nullptr) {
                *member = &info->members[i];
            }
            return &values[i];
        }
    }
    return nullptr;
}

}  // namespace Nrbf
