// What the episode player asks of the node it is on. An adapter is made each time its node is
// entered and is replaced by the next one; kinds leave the operations they do not need empty.
//
//   Process()     runs once when the node is entered (set animator triggers, pass through, ...)
//   SetInfo()     lays the node out on the screen (called by the animator hooks, maybe twice)
//   MoveNext()    moves the story on when the animation the node waits for is over
//   SetTriggers() sets the triggers that take the screen out of the node's animator state
#pragma once

namespace Model::Adapter {

class IAdapterNode {
public:
    virtual ~IAdapterNode() = default;

    virtual void Process() {}
    virtual void SetInfo() {}
    virtual void MoveNext() {}
    virtual void SetTriggers() {}
};

}  // namespace Model::Adapter
