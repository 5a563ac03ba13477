// PlayerInfo as the subject of the upload observers.
#include <gtest/gtest.h>

#include "data/PlayerInfoFixture.h"

namespace {

class PlayerInfoTest : public PlayerInfoFixture {};

// Records the order in which observers ran and can detach another observer when it runs.
class OrderObserver : public Observer::IObserver {
public:
    OrderObserver(std::vector<int>& order, int id) : _order(order), _id(id) {}
    void Update(Observer::ISubject& subject, const std::function<void()>&) override {
        _order.push_back(_id);
        if (detachOnUpdate != nullptr) {
            // The list of attached observers shrinks here while Notify is still in the middle of
            // walking it.
            subject.Detach(detachOnUpdate);
        }
    }
    Observer::IObserver* detachOnUpdate = nullptr;

private:
    // Held by reference so several observers append to one vector; the test declares it before
    // them so that it outlives them.
    std::vector<int>& _order;
    int _id;
};

TEST_F(PlayerInfoTest, NotifyCallsObserversInAttachOrderWithTheCallback) {
    std::vector<int> order;
    OrderObserver first(order, 1);
    OrderObserver second(order, 2);
    RecordingObserver recording;
    info().Attach(&first);
    info().Attach(&second);
    info().Attach(&recording);
    int callbacks = 0;
    info().Notify([&callbacks] { ++callbacks; });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(recording.lastSubject, &info());
    // The two OrderObserver objects ignore the callback they are given, so they add nothing to
    // this count.
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(Logged("[PlayerInfo] :: Notify :: Updating userdoc"));
}

TEST_F(PlayerInfoTest, DetachRemovesTheFirstOccurrenceOnly) {
    RecordingObserver observer;
    info().Attach(&observer);
    // The same pointer goes in twice, and attaching does not merge duplicates. One Detach then
    // leaves one entry: 0 updates would mean it removed both, 2 that it removed neither.
    info().Attach(&observer);
    info().Detach(&observer);
    info().Notify();
    EXPECT_EQ(observer.updates, 1);
}

TEST_F(PlayerInfoTest, AnObserverDetachedDuringNotifyIsNotCalledAfterwards) {
    std::vector<int> order;
    OrderObserver first(order, 1);
    OrderObserver second(order, 2);
    first.detachOnUpdate = &second;
    info().Attach(&first);
    info().Attach(&second);
    info().Notify();
    // A Notify that walked a copy of the list taken at its start would record {1, 2} here.
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(PlayerInfoTest, BooleanAnswersAreTrueWhenTheyContainTrue) {
    // The text is searched, not parsed for a bare value, so an object that holds true somewhere
    // also counts.
    EXPECT_TRUE(PlayerInfo::GetBoolFromJSON("{\"exists\":true}"));
    EXPECT_FALSE(PlayerInfo::GetBoolFromJSON("false"));
    EXPECT_FALSE(PlayerInfo::GetBoolFromJSON(""));
}

}  // namespace
